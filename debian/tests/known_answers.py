# Known inputs and the lines they give, shared by the window's and the
# page's tests: four field texts, then the three result lines.
START = ["Z: -2.6776", "P: 0.06430813973242154", "NORMAL"]
MARKER_4 = ["Z: 0.35329999999999995", "P: 0.5874175909210541", "RISK"]
ERROR = "Error: Enter only 0 or 1"

# Pressed in this order: an error keeps the lines of the last answer.
CASES = [
    (["0", "0", "0", "0"], START),
    (["0", "0", "0", "1"], MARKER_4),
    (["2", "0", "0", "0"], [ERROR, MARKER_4[1], MARKER_4[2]]),
    ([" +01 ", "\uFF11", "0", "1"], ["Z: 3.3923", "P: 0.9674630227286044", "RISK"]),
    (["0", "0", "1", "0"], ["Z: -4.6373", "P: 0.009590931895934622", "NORMAL"]),
    # The last digit of z that x87 arithmetic once changed.
    (["1", "1", "1", "1"], ["Z: 1.4326", "P: 0.8073061026559082", "RISK"]),
]


def run(fill_and_press, read_lines):
    """Each case through the given hands; returns the number of failures."""
    failures = 0
    for fields, expected in CASES:
        fill_and_press(fields)
        lines = read_lines(expected)
        verdict = "ok" if lines == expected else "FAIL"
        failures += verdict != "ok"
        print(f"{verdict}: {fields!r} -> {lines!r}" + ("" if verdict == "ok" else f", expected {expected!r}"))
    return failures
