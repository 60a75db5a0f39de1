# Prints the calculator window's three result lines, top to bottom, read
# through AT-SPI once they are EXPECTED (three arguments), or as they stand
# when the patience is spent; the status says which.
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "x11"))
from atspi_window import calculator_window, result_lines, text_of  # noqa: E402

PATIENCE = 120  # seconds: only a guard against a hang

expected = sys.argv[1:4]
end = time.monotonic() + PATIENCE
lines = []
while time.monotonic() < end:
    window = calculator_window()
    if window is not None:
        lines = [text_of(n) for n in result_lines(window)]
        if lines == expected:
            break
    time.sleep(0.1)
print("\n".join(lines))
sys.exit(0 if lines == expected else 1)
