#!/usr/bin/env python3
"""Mutation testing: does a single wrong change to the code fail the tests?

Each mutant is one small change to one source file (a comparison, an
operator, a constant, a deleted statement, min for max, ...). It is built
incrementally and the fast tests run against it with a time limit, in a
plain build and then, if it passed, in a build with the sanitizers; a
mutant that builds and passes every test in both has survived. A survivor that
cannot change behaviour is listed, with the reason, in equivalent.tsv; any
other survivor fails the run, and so does a listed entry that no longer
matches a survivor.

The mutants are made in private copies of the source tree (one for each
worker), never in the work tree, and each copy is put back after every
mutant, also on an interrupt.

Faults written by hand (by_hand.tsv) are judged beside them, and must
be killed.

Usage: run_mutants.py [--jobs N] [--sample N --seed S] [--only FILE] [--by-hand] OUT_DIR
"""

import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
EQUIVALENT = Path(__file__).resolve().parent / "equivalent.tsv"
BY_HAND = Path(__file__).resolve().parent / "by_hand.tsv"

# The code under test, each file with the suites that test it most
# directly: they run first, so that most mutants are killed at once. A
# mutant they let through then meets all the fast tests before it counts
# as a survivor.
FILES = {
    "src/risk/risk_model.cpp": "RiskModel.*:EvaluateFields.*",
    "src/risk/rounded_arithmetic.cpp": "RoundedExp.*:RoundedArithmetic.*:RiskModel.*",
    "src/risk/field_reader.cpp": "FieldReader.*:EvaluateFields.*",
    "src/risk/unicode_text.cpp": "UnicodeText.*:FieldReader.*",
    "src/risk/number_writer.cpp": "NumberWriter.*:RiskModel.*",
    "src/risk/evaluate_fields.cpp": "EvaluateFields.*",
    "src/window/calculator_window.cpp": None,
}
RISK_TESTS = ["tests/risk/risk_tests", "--gtest_fail_fast", "--gtest_brief=1"]
WINDOW_TESTS = ["tests/window/window_tests", "-silent"]


# Each mutant is judged first by a plain optimised build, as the program is
# built; one that passes or hangs there is judged again by a build with
# AddressSanitizer, UndefinedBehaviorSanitizer and the standard library's
# bounds checks, so that a mutant that reads outside an array or a text or
# shifts too far fails even where the bytes it reads happen not to change
# the answer. (Qt's own allocations at exit are not the code under test.)
BUILDS = {"plain": "-O2",
          "sanitized": "-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer "
                       "-D_GLIBCXX_ASSERTIONS"}
TEST_ENVIRONMENT = {"QT_QPA_PLATFORM": "offscreen", "ASAN_OPTIONS": "detect_leaks=0"}


def stages(path):
    """(target, command) in the order they judge a mutant of the file."""
    if FILES[path] is None:  # the window's code: only the window's tests reach it
        return [("window_tests", WINDOW_TESTS)]
    return [("risk_tests", RISK_TESTS + [f"--gtest_filter={FILES[path]}"]), ("risk_tests", RISK_TESTS),
            ("window_tests", WINDOW_TESTS)]


# ---------------------------------------------------------------- lexing

TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<preprocessor>^[ \t]*\#[^\n]*)
  | (?P<string>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')
  | (?P<number>(?:0[xX][0-9a-fA-F']+|(?:\d[\d']*\.?[\d']*|\.\d[\d']*)(?:[eE][+-]?\d+)?)[uUlLfF]*)
  | (?P<identifier>[A-Za-z_]\w*)
  | (?P<punct><<=|>>=|->\*|\.\.\.|::|->|\+\+|--|<<|>>|<=|>=|==|!=|&&|\|\||[-+*/%&|^]=|[-+*/%<>=!&|^~?:;,.(){}\[\]])
  | (?P<space>\s+)
""", re.VERBOSE | re.DOTALL | re.MULTILINE)


@dataclass
class Token:
    kind: str
    text: str
    start: int


def tokens_of(source):
    found, position = [], 0
    while position < len(source):
        match = TOKEN.match(source, position)
        if not match:
            raise ValueError(f"cannot read the source at offset {position}")
        kind = match.lastgroup if match.lastgroup != "delim" else "string"
        if kind not in ("space", "comment", "preprocessor"):
            found.append(Token(kind, match.group(), position))
        position = match.end()
    return found


# Words that begin a declaration rather than an expression statement.
TYPE_WORDS = {"auto", "char", "int", "unsigned", "const", "void", "bool", "double", "Byte", "char32_t",
              "QWidget", "QLabel", "QLineEdit", "QPushButton", "QObject", "QAccessibleInterface",
              "__m128i", "QString", "QStringList", "CalculatorWindow"}


KEYWORDS = {"return", "case", "else", "do", "co_return", "throw", "sizeof", "new", "delete"}


def is_operand_end(token):
    if token.kind == "identifier":
        return token.text not in KEYWORDS
    return token.kind in ("number", "char", "string") or token.text in (")", "]")


# ------------------------------------------------------------- mutations

@dataclass
class Mutant:
    path: str          # relative to the root
    line: int
    code: str          # the original line, stripped: a mutant's identity with the change
    change: str        # "a -> b"
    start: int
    end: int
    replacement: str
    occurrence: int = 0

    @property
    def key(self):
        return (self.path, self.code, self.change, self.occurrence)

    def describe(self):
        suffix = f" (#{self.occurrence + 1})" if self.occurrence else ""
        return f"{self.path}:{self.line}: {self.change}{suffix}: {self.code}"


RELATIONAL = {"<": ["<=", ">="], "<=": ["<", ">"], ">": [">=", "<="], ">=": [">", "<"],
              "==": ["!="], "!=": ["=="]}
ARITHMETIC = {"+": ["-"], "-": ["+"], "*": ["/"], "/": ["*"], "%": ["*"],
              "+=": ["-="], "-=": ["+="], "*=": ["/="], "|=": ["&="], "&=": ["|="],
              "++": ["--"], "--": ["++"]}
LOGICAL = {"&&": ["||"], "||": ["&&"]}
BITWISE = {"&": ["|"], "|": ["&"], "^": ["&"], "<<": [">>"], ">>": ["<<"]}
NAMES = {"min": ["max"], "max": ["min"], "max_element": ["min_element"], "min_element": ["max_element"],
         "upper_bound": ["lower_bound"], "lower_bound": ["upper_bound"], "true": ["false"],
         "false": ["true"], "countr_zero": ["countl_zero"]}


def next_integer(value):
    """0 and 1 swap (they are flags and identities more often than sizes);
    any other value steps up by one."""
    return {0: 1, 1: 0}.get(value, value + 1)


def number_variants(text):
    """The literal changed by one step, written as it was written."""
    match = re.fullmatch(r"(0[xX])?([0-9a-fA-F']+|[\d'.]+(?:[eE][+-]?\d+)?)([uUlLfF]*)", text)
    if not match:
        return []
    prefix, body, suffix = match.groups()
    if prefix:
        value = next_integer(int(body.replace("'", ""), 16))
        return [f"{prefix}{value:0{len(body)}X}{suffix}"]
    if re.fullmatch(r"[\d']+", body):
        return [f"{next_integer(int(body.replace(chr(39), '')))}{suffix}"]
    mantissa = re.match(r"[\d.]+", body).group()
    if "." not in mantissa:
        return []
    # One unit up in the last written digit.
    decimals = len(mantissa.split(".")[1])
    rest = body[len(mantissa):]
    return [f"{float(mantissa) + 10 ** -decimals:.{decimals}f}{rest}{suffix}"]


def statement_end(tokens, k):
    depth = 0
    for j in range(k, len(tokens)):
        text = tokens[j].text
        if text == "{" and depth == 0:
            return None  # a definition or a block, not an expression statement
        if text in "([{":
            depth += 1
        elif text in ")]}":
            depth -= 1
            if depth < 0:
                return None
        elif text == ";" and depth == 0:
            return j
    return None


def deletable_statement(tokens, k):
    """The end of an expression statement starting at k that can be deleted
    (an assignment, a call, an increment, break or continue), or None."""
    if k == 0 or tokens[k - 1].text not in (";", "{", "}", ")", "else"):
        return None
    first = tokens[k]
    if first.text in ("break", "continue"):
        return k + 1 if tokens[k + 1].text == ";" else None
    if first.kind != "identifier" or first.text in TYPE_WORDS or first.text in (
            "return", "if", "for", "while", "else", "case", "default", "namespace", "using",
            "constexpr", "static", "static_assert", "struct", "class", "template", "typename", "inline", "do",
            "switch"):
        return None
    end = statement_end(tokens, k)
    if end is None:
        return None
    body = [t.text for t in tokens[k:end]]
    assigns = any(t in ("=", "+=", "-=", "*=", "|=", "&=", "++", "--", "<<=") for t in body)
    calls = "(" in body
    # A declaration begins with a type and a name: leave those alone.
    declares = len(body) > 1 and tokens[k + 1].kind == "identifier" or (
        len(body) > 2 and body[1] in ("::", "<", "*", "&") and tokens[k + 2].kind == "identifier"
        and "=" in body[:6] and body.index("=") > 2)
    return end if (assigns or calls) and not declares else None


def qt_version():
    text = subprocess.run(["pkg-config", "--modversion", "Qt6Core"], capture_output=True, text=True,
                          check=True).stdout
    return tuple(int(part) for part in text.strip().split(".")[:3])


def condition_holds(condition):
    """The conditions this code compiles under: Qt's version, SSE2 on x86
    (this runner builds for amd64, never for arm64)."""
    found = re.fullmatch(r"QT_VERSION\s*(>=|<)\s*QT_VERSION_CHECK\((\d+),\s*(\d+),\s*(\d+)\)", condition)
    if found:
        at_least = qt_version() >= tuple(int(g) for g in found.groups()[1:])
        return at_least if found.group(1) == ">=" else not at_least
    if condition == "defined(__SSE2__)":
        return True
    if condition == "defined(__aarch64__)":
        return False
    raise ValueError(f"unknown preprocessor condition: {condition}")


def compiled_lines(source):
    """Numbers of the lines the compiler sees: those in no #if branch that
    is left out here. Mutants elsewhere could change nothing."""
    compiled, stack, taken = set(), [], []  # taken: whether a branch of each #if held
    for number, line in enumerate(source.splitlines(), 1):
        directive = re.match(r"\s*#\s*(if|elif|else|endif)\b\s*(.*)", line)
        if directive and directive.group(1) == "if":
            stack.append(condition_holds(directive.group(2).strip()))
            taken.append(stack[-1])
        elif directive and directive.group(1) == "elif":
            stack[-1] = not taken[-1] and condition_holds(directive.group(2).strip())
            taken[-1] = taken[-1] or stack[-1]
        elif directive and directive.group(1) == "else":
            stack[-1] = not taken[-1]
        elif directive:
            stack.pop()
            taken.pop()
        elif all(stack):
            compiled.add(number)
    return compiled


def mutants_of(path):
    source = (ROOT / path).read_text(encoding="utf-8")
    tokens = tokens_of(source)
    compiled = compiled_lines(source)
    line_starts = [0] + [m.end() for m in re.finditer("\n", source)]

    def line_of(offset):
        lo, hi = 0, len(line_starts)
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if line_starts[mid] <= offset:
                lo = mid
            else:
                hi = mid
        return lo + 1

    def code_of(line):
        return source.splitlines()[line - 1].strip()

    found = []

    def add(token, replacement, start=None, end=None, change=None):
        start = token.start if start is None else start
        end = token.start + len(token.text) if end is None else end
        line = line_of(start)
        if line not in compiled:
            return
        found.append(Mutant(path, line, code_of(line), change or f"{token.text} -> {replacement}",
                            start, end, replacement))

    # Binary operators stand between spaces in this code's style; a '*' or
    # '&' that does not is a declarator, a '<' or '>' a template bracket, a
    # '-' a sign.
    def spaced(token):
        end = token.start + len(token.text)
        return source[token.start - 1:token.start].isspace() and source[end:end + 1].isspace()

    depth, paren_depth = 0, []
    for token in tokens:
        depth += token.text == "("
        depth -= token.text == ")"
        paren_depth.append(depth)

    for k, token in enumerate(tokens):
        before = tokens[k - 1] if k > 0 else None
        after = tokens[k + 1] if k + 1 < len(tokens) else None
        binary = before is not None and is_operand_end(before) and spaced(token)
        text = token.text
        if token.kind == "punct":
            if text in RELATIONAL and binary:
                for other in RELATIONAL[text]:
                    add(token, other)
            elif text in LOGICAL:
                for other in LOGICAL[text]:
                    add(token, other)
            elif text in ("++", "--"):
                add(token, ARITHMETIC[text][0])
            elif text in ARITHMETIC and text.endswith("="):
                add(token, ARITHMETIC[text][0])
            elif text in ("+", "-", "*", "/", "%") and binary:
                add(token, ARITHMETIC[text][0])
            elif text in BITWISE and binary:
                for other in BITWISE[text]:
                    add(token, other)
            elif text == "!" and after is not None:
                add(token, "", change="! -> (removed)")
            elif text == "~":
                add(token, "", change="~ -> (removed)")
        elif token.kind == "number":
            for other in number_variants(text):
                add(token, other)
        elif token.kind == "identifier":
            if text in NAMES and not (before is not None and before.text in (".", "->")) \
                    and (after is None or after.text in ("(", "<", ";", ",", ")", "}", ":", "?")):
                for other in NAMES[text]:
                    add(token, other)
            end = deletable_statement(tokens, k) if paren_depth[k] == 0 else None
            if end is not None:
                last = tokens[end]
                add(token, "", start=token.start, end=last.start,
                    change=f"deleted: {source[token.start:last.start].strip()[:60]}")

    # Mutants of one line with the same change are told apart by their order.
    seen = {}
    for mutant in found:
        key = (mutant.path, mutant.code, mutant.change)
        mutant.occurrence = seen.get(key, 0)
        seen[key] = mutant.occurrence + 1
    return found


def rows_of(table, columns):
    """(line number, four fields) of each row of a tab-separated list;
    blank lines and comments aside."""
    for number, line in enumerate(table.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 4:
            sys.exit(f"{table.name}:{number}: expected {columns}, tab-separated")
        yield number, fields


def mutants_by_hand(paths):
    """The faults of by_hand.tsv in the given files; each must be killed."""
    found = []
    for number, (path, text, replacement, breaks) in rows_of(BY_HAND, "file, text, replacement and what it breaks"):
        if path not in paths:
            continue
        source = (ROOT / path).read_text(encoding="utf-8")
        if source.count(text) != 1:
            sys.exit(f"{BY_HAND.name}:{number}: {text!r} is not found exactly once in {path}")
        start = source.index(text)
        line_number = source.count("\n", 0, start) + 1
        found.append(Mutant(path, line_number, source.splitlines()[line_number - 1].strip(),
                            f"by hand: {breaks}", start, start + len(text), replacement))
    return found


def apply(source, mutant):
    return source[:mutant.start] + mutant.replacement + source[mutant.end:]


# -------------------------------------------------------------- workers

class Worker:
    """A private copy of the tree with its own incremental builds, one of
    each kind."""

    def __init__(self, out_dir, number):
        self.tree = out_dir / f"tree{number}"
        self.builds = {kind: out_dir / f"build{number}-{kind}" for kind in BUILDS}
        self.log = out_dir / f"worker{number}.log"

    def prepare(self):
        # The builds start afresh too: the copy keeps the sources' times,
        # older than objects a previous run built from its last mutants.
        for folder in (self.tree, *self.builds.values()):
            if folder.exists():
                shutil.rmtree(folder)
        shutil.copytree(ROOT, self.tree, symlinks=True, ignore=shutil.ignore_patterns(
            ".git", "build", "build-*", "node_modules"))
        # No debug information: it would only slow each build down.
        for kind, build in self.builds.items():
            self.run(["cmake", "-S", str(self.tree), "-B", str(build), "-DCMAKE_BUILD_TYPE=None",
                      f"-DCMAKE_CXX_FLAGS={BUILDS[kind]}", "-DCARDIO_HARDEN=OFF"], check=True)
            self.run(["cmake", "--build", str(build), "-j1", "--target", "risk_tests", "window_tests"],
                     build=build, check=True)

    def run(self, command, build=None, check=False, timeout=None, env=None):
        with open(self.log, "a") as log:
            result = subprocess.run(command, stdout=log, stderr=subprocess.STDOUT, timeout=timeout,
                                    env=env, cwd=build)
        if check and result.returncode != 0:
            raise RuntimeError(f"{command[0]} failed: see {self.log}")
        return result.returncode

    def outcome(self, command, build, limit):
        """'passed', 'failed' or 'timed out'."""
        env = dict(os.environ, **TEST_ENVIRONMENT)
        try:
            return "passed" if self.run(command, build=build, timeout=limit, env=env) == 0 else "failed"
        except subprocess.TimeoutExpired:
            return "timed out"

    def judge(self, mutant, limits):
        """'killed', 'timed out', 'survived' or 'no build'; the tree is put
        back after. A mutant whose tests outrun their limit is neither killed
        nor a survivor: how long tests take is the machine's business."""
        file = self.tree / mutant.path
        original = file.read_text(encoding="utf-8")
        try:
            file.write_text(apply(original, mutant), encoding="utf-8")
            # A mutant that hangs the plain build may be undefined
            # behaviour (an index run past an array's end), which the
            # sanitizers report at once: it goes on to the next build too.
            verdict = "survived"
            for kind, build in self.builds.items():
                found = self.judge_in(mutant, build, limits[kind])
                if found in ("killed", "no build"):
                    return found
                if found == "timed out":
                    verdict = found
            return verdict
        finally:
            # Each target is built before its first use by each mutant, so
            # no binary of an earlier mutant is ever run.
            file.write_text(original, encoding="utf-8")

    def judge_in(self, mutant, build, limits):
        built = set()
        for target, command in stages(mutant.path):
            if target not in built:
                if self.run(["cmake", "--build", str(build), "-j1", "--target", target], build=build) != 0:
                    return "no build"
                built.add(target)
            outcome = self.outcome(command, build, limits[target])
            if outcome != "passed":
                return "killed" if outcome == "failed" else "timed out"
        return "survived"


def time_limits(worker):
    """For each build, ten times what each suite takes on the unchanged
    code, at least 20 s."""
    limits = {kind: {} for kind in BUILDS}
    env = dict(os.environ, **TEST_ENVIRONMENT)
    for kind, build in worker.builds.items():
        for target, command in (("risk_tests", RISK_TESTS), ("window_tests", WINDOW_TESTS)):
            start = time.monotonic()
            if worker.run(command, build=build, env=env) != 0:
                raise RuntimeError(f"{target} fails on the unchanged code ({kind} build): see {worker.log}")
            limits[kind][target] = max(20.0, 10 * (time.monotonic() - start))
    return limits


# ---------------------------------------------------------- equivalents

def read_equivalent():
    """file, code, change, occurrence -> reason."""
    entries = {}
    for _, (path, code, change, reason) in rows_of(EQUIVALENT, "file, code, change and reason"):
        occurrence = 0
        found = re.fullmatch(r"(.*) \(#(\d+)\)", change)
        if found:
            change, occurrence = found.group(1), int(found.group(2)) - 1
        entries[(path, code, change, occurrence)] = reason
    return entries


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out_dir", type=Path,
                        help="a folder of its own for the private trees, their builds and the workers' logs")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--sample", type=int, help="judge only this many mutants, drawn with --seed")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--only", help="only the mutants of this file")
    parser.add_argument("--by-hand", action="store_true", help=f"only the faults of {BY_HAND.name}")
    parser.add_argument("--list", action="store_true", help="list the mutants and stop")
    args = parser.parse_args()
    args.out_dir = args.out_dir.resolve()

    if args.only is not None and args.only not in FILES:
        parser.error(f"--only {args.only}: not a mutated file; these are: {', '.join(FILES)}")
    paths = [p for p in FILES if args.only in (None, p)]
    mutants = [m for path in paths for m in mutants_of(path)]
    by_hand = mutants_by_hand(paths)
    if args.by_hand:
        mutants = by_hand
    else:
        mutants += by_hand
    if args.sample:
        mutants = sorted(random.Random(args.seed).sample(mutants, min(args.sample, len(mutants))),
                         key=lambda m: (paths.index(m.path), m.start))
    if args.list:
        for mutant in mutants:
            print(mutant.describe())
        print(f"{len(mutants)} mutants")
        return 0

    equivalent = read_equivalent()
    args.out_dir.mkdir(parents=True, exist_ok=True)
    workers = [Worker(args.out_dir, k) for k in range(max(1, args.jobs))]
    print(f"{len(mutants)} mutants of {len(paths)} files, {len(workers)} workers; preparing the builds")
    for worker in workers:
        worker.prepare()
    limits = time_limits(workers[0])

    results = {}
    queue = list(enumerate(mutants))
    lock = threading.Lock()
    stop = threading.Event()
    started = time.monotonic()

    def work(worker):
        while not stop.is_set():
            with lock:
                if not queue:
                    return
                index, mutant = queue.pop(0)
            verdict = worker.judge(mutant, limits)
            with lock:
                results[index] = verdict
                if verdict in ("survived", "timed out"):
                    listed = " (listed as equivalent)" if mutant.key in equivalent else ""
                    print(f"{verdict}{listed}: {mutant.describe()}", flush=True)
                done = len(results)
                if done % 25 == 0:
                    print(f"  {done}/{len(mutants)} judged, {time.monotonic() - started:.0f} s", flush=True)

    def interrupted(signum, frame):
        stop.set()
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, interrupted)
    threads = [threading.Thread(target=work, args=(w,)) for w in workers]
    try:
        for thread in threads:
            thread.start()
        for thread in threads:
            while thread.is_alive():
                thread.join(0.5)
    except KeyboardInterrupt:
        stop.set()
        for thread in threads:
            thread.join()
        print("interrupted; the work tree was never touched, and each copy is put back")
        return 130

    return report(mutants, results, equivalent, args, time.monotonic() - started)


def report(mutants, results, equivalent, args, seconds):
    """The table, then every survivor that is not listed and every listed
    entry that the tests now kill; a mutant that timed out is shown but
    decides nothing, since it says how fast the machine is, not what the
    tests catch."""
    columns = ["mutants", "killed", "equiv.", "survived", "timed out", "no build"]
    print(f"\n{'file':34} " + " ".join(f"{c:>9}" for c in columns) + "  score")
    totals = [0] * len(columns)
    for path in FILES:
        mine = [(m, results[k]) for k, m in enumerate(mutants) if m.path == path and k in results]
        if not mine:
            continue
        counts = [len(mine), sum(v == "killed" for _, v in mine),
                  sum(v == "survived" and m.key in equivalent for m, v in mine),
                  sum(v == "survived" and m.key not in equivalent for m, v in mine),
                  sum(v == "timed out" for _, v in mine), sum(v == "no build" for _, v in mine)]
        totals = [a + b for a, b in zip(totals, counts)]
        print(f"{path:34} " + " ".join(f"{c:9}" for c in counts) + f"  {score(counts[1], counts[3])}")
    print(f"{'all':34} " + " ".join(f"{c:9}" for c in totals) + f"  {score(totals[1], totals[3])}")
    print(f"(score: killed of those that can change behaviour, i.e. all that built but the listed "
          f"and those that timed out; {seconds / 60:.1f} min)")

    failed = False
    for k, mutant in enumerate(mutants):
        if results.get(k) == "survived" and (mutant.key not in equivalent or mutant.change.startswith("by hand")):
            print(f"UNEXPLAINED SURVIVOR: {mutant.describe()}")
            failed = True
        if results.get(k) == "timed out":
            print(f"timed out (not judged): {mutant.describe()}")
    if not args.sample and not args.only and not args.by_hand:
        not_killed = {m.key for k, m in enumerate(mutants) if results.get(k) in ("survived", "timed out")}
        for key in equivalent:
            if key not in not_killed:
                print(f"STALE ENTRY in {EQUIVALENT.name}: {key[0]}: {key[2]}: {key[1]}")
                failed = True
    return 1 if failed else 0


def score(killed, survived):
    return f"{100 * killed / (killed + survived):.1f} %" if killed + survived else "-"


if __name__ == "__main__":
    sys.exit(main())
