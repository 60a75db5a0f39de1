# Prints the calculator window's three result lines, top to bottom, read
# through AT-SPI once they are EXPECTED (three arguments), or as they stand
# when the patience is spent; the status says which.
import sys
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

PATIENCE = 120  # seconds: only a guard against a hang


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


expected = sys.argv[1:4]
end = time.monotonic() + PATIENCE
lines = []
while time.monotonic() < end:
    window = calculator_window()
    if window is not None:
        labels = [n for n in descendants(window) if n.get_role() == Atspi.Role.LABEL]
        # The result lines are the window's last three labels.
        results = sorted(labels, key=lambda n: n.get_extents(Atspi.CoordType.WINDOW).y)[-3:]
        lines = [text_of(n) for n in results]
        if lines == expected:
            break
    time.sleep(0.1)
print("\n".join(lines))
sys.exit(0 if lines == expected else 1)
