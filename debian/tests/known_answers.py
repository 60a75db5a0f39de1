# Known inputs and the lines they give, shared by the window's and the
# page's tests, from the source tree's table of known answers
# (tests/oracle/answers.tsv, whose header says what each column holds).
import pathlib

TABLE = pathlib.Path(__file__).resolve().parents[2] / "tests" / "oracle" / "answers.tsv"


def read_table():
    rows = [line.split("\t") for line in TABLE.read_text(encoding="utf-8").splitlines()
            if line and not line.startswith("#")]
    return {row[0]: row[1:4] for row in rows}


ANSWERS = read_table()
START = ANSWERS["0000"]
MARKER_4 = ANSWERS["0001"]
ERROR = ANSWERS["rejected"][0]

# Pressed in this order: an error keeps the lines of the last answer.
CASES = [
    (["0", "0", "0", "0"], START),
    (["0", "0", "0", "1"], MARKER_4),
    (["2", "0", "0", "0"], [ERROR, MARKER_4[1], MARKER_4[2]]),
    ([" +01 ", "\uFF11", "0", "1"], ANSWERS["1101"]),
    (["0", "0", "1", "0"], ANSWERS["0010"]),
    # The last digit of z that x87 arithmetic once changed.
    (["1", "1", "1", "1"], ANSWERS["1111"]),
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
