# The calculator's window as assistive technology sees it (AT-SPI): the
# window titled "calc", its widgets, and a widget's text.
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def descendants(node):
    for k in range(node.get_child_count()):
        child = node.get_child_at_index(k)
        if child is not None:
            yield child
            yield from descendants(child)


def calculator_window():
    desktop = Atspi.get_desktop(0)
    for k in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(k)
        for j in range(app.get_child_count() if app is not None else 0):
            window = app.get_child_at_index(j)
            if window is not None and window.get_name() == "calc":
                return window
    return None


def text_of(node):
    if "Text" not in node.get_interfaces():
        return node.get_name()
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def result_lines(window):
    """The three result lines: the window's last three labels, top to bottom."""
    labels = [n for n in descendants(window) if n.get_role() == Atspi.Role.LABEL]
    return sorted(labels, key=lambda n: n.get_extents(Atspi.CoordType.WINDOW).y)[-3:]
