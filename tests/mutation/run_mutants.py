#!/usr/bin/env python3
"""Mutation testing: does a single wrong change to the code fail the tests?

Each mutant is one small change to one source file (a comparison, an
operator, a literal one step down or up, a deleted statement, min for
max, ...). Its object files are compiled first: where they are the
original's byte for byte, the compiler has dropped the mutated line (an
#if branch not taken here) or made the same code of it, and the mutant is
reported as such, with no tests run. Any other mutant is built
incrementally and the fast tests run against it with a time limit, in a
plain build and then, if it passed, in a build with the sanitizers; a
mutant that builds and passes every test in both has survived. A survivor
that cannot change behaviour is listed, with the reason, in
equivalent.tsv; any other survivor fails the run, and so does a listed
entry that the tests now kill.

With --arch, the mutants of the core are cross-compiled for another of
Debian's architectures with its cross compiler (tests/arch/architectures.sh)
and judged by the core's tests (arch_tests) under that architecture's
qemu-user emulator, called directly: the lines only that architecture
compiles get their mutants there.

The mutants are made in private copies of the source tree (one for each
worker), never in the work tree, and each copy is put back after every
mutant, also on an interrupt.

Faults written by hand (by_hand.tsv) are judged beside them, and must
be killed.

Usage: run_mutants.py [--jobs N] [--sample N --seed S] [--only FILE|FOLDER/] [--by-hand] [--match TEXT]
                      [--arch ARCH] [--list] OUT_DIR
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import random
import re
import shlex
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
ARCHITECTURES = ROOT / "tests/arch/architectures.sh"

# The code under test, each file with the suites that test it most
# directly: they run first, so that most mutants are killed at once. A
# mutant they let through then meets all the fast tests before it counts
# as a survivor. The window's code has no filter: only the window's tests
# reach it.
FILES = {
    "src/risk/risk_model.cpp": "RiskModel.*:EvaluateFields.*",
    "src/risk/rounded_arithmetic.cpp": "RoundedExp.*:RoundedArithmetic.*:RiskModel.*",
    "src/risk/field_reader.cpp": "FieldReader.*:EvaluateFields.*",
    "src/risk/unicode_text.cpp": "UnicodeText.*:FieldReader.*",
    "src/risk/number_writer.cpp": "NumberWriter.*:RiskModel.*",
    "src/risk/evaluate_fields.cpp": "EvaluateFields.*",
    "src/window/calculator_window.cpp": None,
}
GTEST_OPTIONS = ["--gtest_fail_fast", "--gtest_brief=1"]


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


@dataclass
class Target:
    """Where the mutants are built and how their tests run: the suites, the
    core's first, each a build target and its command in the build folder."""
    name: str
    cmake_options: list
    suites: dict
    files: list
    folder_suffix: str = ""
    packages: tuple = ()  # installed where missing, before the first build

    def stages(self, path):
        """(target, command) in the order they judge a mutant of the file."""
        core, *others = self.suites
        if FILES[path] is None:
            return [(suite, self.suites[suite]) for suite in others]
        return [(core, self.suites[core] + [f"--gtest_filter={FILES[path]}"])] + list(self.suites.items())


def this_machine():
    return Target("this machine", [], {"risk_tests": ["tests/risk/risk_tests", *GTEST_OPTIONS],
                                       "window_tests": ["tests/window/window_tests", "-silent"]}, list(FILES))


def architecture_facts(arch):
    """Its compiler's triplet, its emulator's processor, the compiler's
    package and CMake's options for a cross build, from
    tests/arch/architectures.sh."""
    script = ('. "$1"; known_architecture "$2" || exit; '
              'echo "${triple[$2]}"; echo "${qemu_cpu[$2]}"; compiler_package "$2"; cmake_cross_options "$2"')
    result = subprocess.run(["bash", "-c", script, "run_mutants.py --arch", str(ARCHITECTURES), arch],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(result.stderr.strip())
    triple, cpu, compiler, *cmake_options = result.stdout.split("\n")[:-1]
    return triple, cpu, compiler, cmake_options


def other_architecture(arch):
    """The core cross-compiled for ARCH, its tests run by qemu-user with the
    cross compiler's libraries (its sysroot, /usr/TRIPLET): dynamically
    linked, since the sanitizers' run-time libraries cannot be linked
    statically."""
    if arch == subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip():
        sys.exit(f"--arch {arch}: this machine's own architecture; run without --arch")
    triple, cpu, compiler, cmake_options = architecture_facts(arch)
    emulator = [f"qemu-{cpu}", "-L", f"/usr/{triple}"]
    return Target(f"{arch} under {emulator[0]}", ["-DCARDIO_ARCH_TESTS=ON", *cmake_options],
                  {"arch_tests": [*emulator, "tests/arch/arch_tests", *GTEST_OPTIONS]},
                  [path for path in FILES if FILES[path] is not None], f"-{arch}",
                  (compiler, "qemu-user", "googletest"))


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


def neighbours(value):
    """One step down and one step up; nothing below 0, since these
    literals have no sign of their own."""
    return [v for v in (value - 1, value + 1) if v >= 0]


def number_variants(text):
    """The literal one step down and one step up, written as it was written."""
    match = re.fullmatch(r"(0[xX])?([0-9a-fA-F']+|[\d'.]+(?:[eE][+-]?\d+)?)([uUlLfF]*)", text)
    if not match:
        return []
    prefix, body, suffix = match.groups()
    if prefix:
        return [f"{prefix}{v:0{len(body)}X}{suffix}" for v in neighbours(int(body.replace("'", ""), 16))]
    if re.fullmatch(r"[\d']+", body):
        return [f"{v}{suffix}" for v in neighbours(int(body.replace("'", "")))]
    mantissa = re.match(r"[\d.]+", body).group()
    if "." not in mantissa:
        return []
    # One unit of the last written digit either way.
    decimals = len(mantissa.split(".")[1])
    rest = body[len(mantissa):]
    units = round(float(mantissa) * 10 ** decimals)
    return [f"{v / 10 ** decimals:.{decimals}f}{rest}{suffix}" for v in neighbours(units)]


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


def mutants_of(path):
    source = (ROOT / path).read_text(encoding="utf-8")
    tokens = tokens_of(source)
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
                # The deleted lines stay as blank lines, so that no later
                # line moves: the sanitizers' records of lines would
                # otherwise change the object file of a line not compiled.
                add(token, "\n" * source.count("\n", token.start, last.start), start=token.start, end=last.start,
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

# What the compiler decides a mutant is before any test runs it.
UNCOMPILED = {"not compiled": "the preprocessor drops the mutated line here (an #if branch not taken)",
              "same code": "the compiler makes the same object files of it, byte for byte"}


@dataclass
class Compilation:
    """One compiler run that makes an object file from a mutated source, as
    the build runs it (compile_commands.json), and what it makes of the
    original: the object's bytes, and a digest of the preprocessed tokens."""
    directory: Path
    arguments: list
    output: Path
    original: bytes = b""
    original_tokens: str = ""

    def preprocessing(self):
        """The same command, printing the preprocessed source instead."""
        arguments, skip = [], False
        for argument in self.arguments:
            if skip:
                skip = False
            elif argument in ("-o", "-MT", "-MF", "-MQ"):
                skip = True
            elif argument not in ("-c", "-MD", "-MMD"):
                arguments.append(argument)
        return arguments + ["-E", "-P"]


def compilations_of(build, tree, paths):
    """For each mutated file, the compiler runs that turn it into the
    objects the suites were built from (a tool of the build may compile it
    too, into an object the tests never run)."""
    found = {path: [] for path in paths}
    for entry in json.loads((build / "compile_commands.json").read_text()):
        source = Path(entry["file"]).resolve()
        if source.is_relative_to(tree) and str(source.relative_to(tree)) in found:
            directory, arguments = Path(entry["directory"]), shlex.split(entry["command"])
            output = directory / arguments[arguments.index("-o") + 1]  # CMake before 3.26 does not name it
            if output.exists():
                found[str(source.relative_to(tree))].append(Compilation(directory, arguments, output))
    missing = [path for path, runs in found.items() if not runs]
    if missing:
        raise RuntimeError(f"{build}: no compile command for {', '.join(missing)}")
    return found


class Worker:
    """A private copy of the tree with its own incremental builds, one of
    each kind."""

    def __init__(self, out_dir, number, target, paths):
        self.tree = out_dir / f"tree{number}"
        self.builds = {kind: out_dir / f"build{number}{target.folder_suffix}-{kind}" for kind in BUILDS}
        self.log = out_dir / f"worker{number}.log"
        self.target, self.paths = target, paths
        self.compilations = {}

    def prepare(self):
        # The builds start afresh too: the copy keeps the sources' times,
        # older than objects a previous run built from its last mutants.
        for folder in (self.tree, *self.builds.values()):
            if folder.exists():
                shutil.rmtree(folder)
        self.log.unlink(missing_ok=True)
        shutil.copytree(ROOT, self.tree, symlinks=True, ignore=shutil.ignore_patterns(
            ".git", "build", "build-*", "node_modules"))
        # No debug information: it would only slow each build down.
        for kind, build in self.builds.items():
            self.run(["cmake", "-S", str(self.tree), "-B", str(build), "-DCMAKE_BUILD_TYPE=None",
                      f"-DCMAKE_CXX_FLAGS={BUILDS[kind]}", "-DCARDIO_HARDEN=OFF",
                      "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", *self.target.cmake_options], check=True)
            self.run(["cmake", "--build", str(build), "-j1", "--target", *self.target.suites],
                     build=build, check=True)
            self.compilations[kind] = compilations_of(build, self.tree, self.paths)
            for compilation in (c for runs in self.compilations[kind].values() for c in runs):
                self.record_original(compilation)

    def record_original(self, compilation):
        """The original's object and tokens. Comparing objects means
        anything only if the same source gives the same bytes: the
        compiler's run must give the build's own object again."""
        compilation.original = compilation.output.read_bytes()
        self.run(compilation.arguments, build=compilation.directory, check=True)
        if compilation.output.read_bytes() != compilation.original:
            raise RuntimeError(f"{compilation.output}: compiling the same source again gave other bytes, "
                               "so a mutant's object cannot be compared with the original's")
        compilation.original_tokens = self.preprocessed(compilation)

    def preprocessed(self, compilation):
        """A digest of the preprocessed source's tokens, the layout aside."""
        result = subprocess.run(compilation.preprocessing(), cwd=compilation.directory, capture_output=True,
                                check=True)
        return hashlib.sha256(b" ".join(result.stdout.split())).hexdigest()

    def note(self, text):
        with open(self.log, "a") as log:
            print(text, file=log)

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

    def compile_mutant(self, path, kind):
        """'no build', 'changed', or 'unchanged' where every object is the
        original's byte for byte."""
        runs = self.compilations[kind][path]
        for compilation in runs:
            if self.run(compilation.arguments, build=compilation.directory) != 0:
                return "no build"
        return "unchanged" if all(c.output.read_bytes() == c.original for c in runs) else "changed"

    def judge(self, mutant, limits):
        """'killed', 'timed out', 'survived', 'no build', 'not compiled' or
        'same code'; the tree is put back after. A mutant whose tests
        outrun their limit is neither killed nor a survivor: how long tests
        take is the machine's business."""
        file = self.tree / mutant.path
        original = file.read_text(encoding="utf-8")
        try:
            file.write_text(apply(original, mutant), encoding="utf-8")
            # A mutant that hangs the plain build may be undefined
            # behaviour (an index run past an array's end), which the
            # sanitizers report at once: it goes on to the next build too.
            # A build whose objects did not change would run the
            # original's code, which passes.
            verdict, compiled = "survived", False
            self.note(f"=== {mutant.describe()}")
            for kind, build in self.builds.items():
                objects = self.compile_mutant(mutant.path, kind)
                if objects == "no build":
                    return objects
                if objects == "unchanged":
                    self.note(f"=== {kind} build: the objects are the original's")
                    continue
                compiled = True
                found = self.judge_in(mutant, build, limits[kind])
                self.note(f"=== {kind} build: {found}")
                if found in ("killed", "no build"):
                    return found
                if found == "timed out":
                    verdict = found
            if not compiled:
                same_tokens = all(self.preprocessed(c) == c.original_tokens
                                  for runs in self.compilations.values() for c in runs[mutant.path])
                return "not compiled" if same_tokens else "same code"
            return verdict
        finally:
            # Each target is built before its first use by each mutant, so
            # no binary of an earlier mutant is ever run.
            file.write_text(original, encoding="utf-8")

    def judge_in(self, mutant, build, limits):
        built = set()
        for target, command in self.target.stages(mutant.path):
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
        for target, command in worker.target.suites.items():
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
    parser.add_argument("--only", help="only the mutants of this file, or of the files in this folder")
    parser.add_argument("--by-hand", action="store_true", help=f"only the faults of {BY_HAND.name}")
    parser.add_argument("--match", action="append",
                        help="only the mutants whose line in --list holds this text (or any, if given again)")
    parser.add_argument("--arch", help="cross-compile for this architecture and run the core's tests "
                                       "under its emulator (Debian's name: arm64, armhf, ...)")
    parser.add_argument("--list", action="store_true", help="list the mutants and stop")
    args = parser.parse_args()
    args.out_dir = args.out_dir.resolve()

    target = other_architecture(args.arch) if args.arch else this_machine()
    paths = [p for p in target.files if args.only is None or p == args.only
             or (args.only.endswith("/") and p.startswith(args.only))]
    if not paths:
        parser.error(f"--only {args.only}: no mutated file there; these are: {', '.join(target.files)}")
    mutants = [m for path in paths for m in mutants_of(path)]
    by_hand = mutants_by_hand(paths)
    if args.by_hand:
        mutants = by_hand
    else:
        mutants += by_hand
    if args.match:
        mutants = [m for m in mutants if any(text in m.describe() for text in args.match)]
    if args.sample:
        mutants = sorted(random.Random(args.seed).sample(mutants, min(args.sample, len(mutants))),
                         key=lambda m: (paths.index(m.path), m.start))
    if args.list:
        for mutant in mutants:
            print(mutant.describe())
        print(f"{len(mutants)} mutants")
        return 0

    if target.packages:
        subprocess.run([str(ROOT / "scripts/ensure-packages.sh"), *target.packages], check=True)
    equivalent = read_equivalent()
    args.out_dir.mkdir(parents=True, exist_ok=True)
    workers = [Worker(args.out_dir, k, target, paths) for k in range(max(1, args.jobs))]
    print(f"{len(mutants)} mutants of {len({m.path for m in mutants})} files on {target.name}, {len(workers)} workers; "
          "preparing the builds", flush=True)
    try:
        with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
            list(pool.map(Worker.prepare, workers))
        limits = time_limits(workers[0])
    except (RuntimeError, subprocess.CalledProcessError) as error:
        print(f"run_mutants.py: {error}", file=sys.stderr)
        return 2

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

    return report(mutants, results, equivalent, paths, args, time.monotonic() - started)


COLUMNS = ["mutants", "killed", "equiv.", "survived", "timed out", "no build", *UNCOMPILED]


def counts_of(judged, equivalent):
    verdicts = [v for _, v in judged]
    return [len(judged), verdicts.count("killed"),
            sum(v == "survived" and m.key in equivalent for m, v in judged),
            sum(v == "survived" and m.key not in equivalent for m, v in judged),
            verdicts.count("timed out"), verdicts.count("no build"), *(verdicts.count(k) for k in UNCOMPILED)]


def report(mutants, results, equivalent, paths, args, seconds):
    """The table, then every survivor that is not listed and every listed
    entry that the tests now kill; a mutant that timed out is shown but
    decides nothing, since it says how fast the machine is, not what the
    tests catch; one the compiler made nothing new of is shown with why."""
    print(f"\n{'file':34} " + " ".join(f"{c:>12}" for c in COLUMNS) + "  score")
    judged = [(m, results[k]) for k, m in enumerate(mutants) if k in results]
    for path in paths:
        counts = counts_of([(m, v) for m, v in judged if m.path == path], equivalent)
        if counts[0]:
            print(f"{path:34} " + " ".join(f"{c:12}" for c in counts) + f"  {score(counts[1], counts[3])}")
    totals = counts_of(judged, equivalent)
    print(f"{'all':34} " + " ".join(f"{c:12}" for c in totals) + f"  {score(totals[1], totals[3])}")
    print(f"(score: killed of those that can change behaviour, i.e. all that built into new code but the "
          f"listed and those that timed out; {seconds / 60:.1f} min)")

    failed = False
    for mutant, verdict in judged:
        by_hand = mutant.change.startswith("by hand")
        if verdict == "survived" and (mutant.key not in equivalent or by_hand) or by_hand and verdict == "same code":
            print(f"UNEXPLAINED SURVIVOR: {mutant.describe()}")
            failed = True
        elif verdict == "timed out":
            print(f"timed out (not judged): {mutant.describe()}")
        elif verdict in UNCOMPILED:
            print(f"{verdict} ({UNCOMPILED[verdict]}): {mutant.describe()}")
    if not (args.sample or args.by_hand or args.match):
        not_killed = {m.key for m, v in judged if v in ("survived", "timed out", *UNCOMPILED)}
        for key in equivalent:
            if key[0] in paths and key not in not_killed:
                print(f"STALE ENTRY in {EQUIVALENT.name}: {key[0]}: {key[2]}: {key[1]}")
                failed = True
    return 1 if failed else 0


def score(killed, survived):
    return f"{100 * killed / (killed + survived):.1f} %" if killed + survived else "-"


if __name__ == "__main__":
    sys.exit(main())
