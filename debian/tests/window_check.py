# Drives the installed cardio-risk-calc through AT-SPI: see window-calculates.
import os
import pathlib
import subprocess
import sys
import time

from known_answers import run

# The source tree's AT-SPI helpers, which autopkgtest runs beside.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "x11"))
from atspi_window import calculator_window, descendants, result_lines, text_of  # noqa: E402
from gi.repository import Atspi  # noqa: E402

PATIENCE = 120  # seconds: only a guard against a hang


def wait_for(condition, what):
    end = time.monotonic() + PATIENCE
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    sys.exit(f"FAIL: timed out waiting for {what}")


program = subprocess.Popen(["cardio-risk-calc"])
try:
    window = wait_for(calculator_window, 'a window titled "calc"')
    print("ok: a window titled \"calc\"")
    nodes = list(descendants(window))
    entries = [n for n in nodes if "EditableText" in n.get_interfaces()]
    button = next(n for n in nodes if n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name() == "Calculate")
    if len(entries) != 4:
        sys.exit(f"FAIL: {len(entries)} fields, not 4")
    results = result_lines(window)

    def fill_and_press(fields):
        for entry, text in zip(entries, fields):
            Atspi.EditableText.set_text_contents(entry, text)
        Atspi.Action.do_action(button, 0)

    def read_lines(expected):
        end = time.monotonic() + PATIENCE
        while [text_of(n) for n in results] != expected and time.monotonic() < end:
            time.sleep(0.1)
        return [text_of(n) for n in results]

    failures = run(fill_and_press, read_lines)
    # A picture of the window as the last case left it, when one is asked
    # for (scripts/test-debian.sh does, with ImageMagick and x11-utils).
    if os.environ.get("WINDOW_PICTURE"):
        info = subprocess.run(["xwininfo", "-name", "calc"], capture_output=True, text=True, check=True)
        window_id = info.stdout.split("Window id: ")[1].split()[0]
        subprocess.run(["import", "-window", window_id, os.environ["WINDOW_PICTURE"]], check=True)
finally:
    program.terminate()
    program.wait()
sys.exit(1 if failures else 0)
