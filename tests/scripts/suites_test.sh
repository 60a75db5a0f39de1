#!/usr/bin/env bash
# scripts/suites.sh, on which every tier's summary rests: each kind of
# verdict, a skip's reason, CTest's own skips and failures, a group with
# no verdict, and the rule that under CI a skip fails the run unless
# TESTING.md's table expects it on that release.
#   suites_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
suites=$here/../../scripts/suites.sh
. "$here/../../scripts/lib/fail.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One case: the suite's command, run in group g on RELEASE, then the
# summary under CI=CI; its status and the summary's lines must be these.
case_of() { # name release ci expected-status expected-line command...
    local name=$1 release=$2 ci=$3 expected=$4 line=$5 status=0
    shift 5
    export SUITE_RESULTS=$work/$name.tsv SUITE_GROUP=g SUITE_RELEASE=$release
    "$suites" run "$name" "$@" >/dev/null 2>&1 || true
    CI=$ci "$suites" summary "case $name" g >"$work/$name.out" 2>&1 || status=$?
    [ "$status" = "$expected" ] || { cat "$work/$name.out"; fail "$name: summary status $status, not $expected"; }
    grep -qF -- "$line" "$work/$name.out" || { cat "$work/$name.out"; fail "$name: no line '$line'"; }
}
skips=$work/skips
printf '#!/bin/sh\necho "SKIPPED: $1"\nexit 77\n' >"$skips" && chmod +x "$skips"

case_of passes bookworm true 0 "g                    passed   passes" true
case_of fails bookworm false 1 "failed   fails: exit 3" sh -c 'exit 3'
case_of skips-here bookworm false 0 "skipped  skips-here: no widget here" "$skips" "no widget here"
case_of skips-under-ci bookworm true 1 "must run it: skips-under-ci (on bookworm)" "$skips" "no widget here"
case_of unicode_tables_are_current trixie true 0 "(expected on trixie: TESTING.md, Skips)" "$skips" "Unicode 16.0"
case_of unicode_tables_are_current sid true 1 "must run it: unicode_tables_are_current (on sid)" "$skips" "Unicode 18.0"
case_of part bookworm true 1 "skipped  voice: no second voice" echo "SKIPPED PART (voice): no second voice"
# node:test's skipped cases, as its TAP and its terminal reporter (Node 20 and
# 22) write them: counted, with their reasons.
tap=$'ok 9 - old browser # SKIP no early script\nok 10 - slow start # SKIP no early script\n# skipped 2'
terminal20=$'  \xef\xb9\xa3 old browser (0.1ms) # SKIP no early script\n\xe2\x84\xb9 skipped 1'
terminal22=$'  \xef\xb9\xa3 old browser (0.1ms) # no early script\n\xe2\x84\xb9 skipped 1'
case_of tap bookworm true 0 "tap: 2 cases skipped: 2 × no early script" printf '%s\n' "$tap"
case_of terminal-node-20 bookworm true 0 "terminal-node-20: 1 cases skipped: 1 × no early script" printf '%s\n' "$terminal20"
case_of terminal-node-22 bookworm true 0 "terminal-node-22: 1 cases skipped: 1 × no early script" printf '%s\n' "$terminal22"
echo "ok: passed, failed and skipped suites, a skipped part, and the CI rule with TESTING.md's table"

# CTest: a skip by status, one by its output, and a failure, each its own verdict.
mkdir -p "$work/ctest"
cat >"$work/ctest/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(verdicts NONE)
enable_testing()
add_test(NAME by_status COMMAND sh -c "echo 'SKIPPED: no display'; exit 77")
set_tests_properties(by_status PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME by_output COMMAND sh -c "echo 'SKIPPED: no emulator'")
set_tests_properties(by_output PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:")
add_test(NAME breaks COMMAND false)
add_test(NAME holds COMMAND true)
CMAKE
cmake -S "$work/ctest" -B "$work/ctest/build" >/dev/null
export SUITE_RESULTS=$work/ctest.tsv SUITE_GROUP=g SUITE_RELEASE=bookworm
"$suites" ctest "CTest, tiny" "$work/ctest/build" >/dev/null 2>&1 && fail "a failing CTest run passed"
status=0
"$suites" summary ctest g >"$work/ctest.out" || status=$?
[ "$status" = 1 ] || fail "a failing CTest run's summary: status $status"
for line in "failed   CTest, tiny: 4 tests, 1 failed, 2 skipped" "skipped  by_status: no display" \
    "skipped  by_output: no emulator" "failed   breaks: CTest: Failed"; do
    grep -qF -- "$line" "$work/ctest.out" || { cat "$work/ctest.out"; fail "CTest: no line '$line'"; }
done
echo "ok: CTest's skipped and failed tests, each with its reason"

# A group that filed nothing, or a make that failed outside the suites.
export SUITE_RESULTS=$work/nothing.tsv
"$suites" summary nothing g >"$work/nothing.out" && fail "a group with no verdict passed"
grep -qE '^g +not run' "$work/nothing.out" || fail "a group with no verdict is not 'not run'"
"$suites" record passes passed
echo 2 >"$SUITE_RESULTS.status"
"$suites" summary outside g >/dev/null && fail "a failure outside the suites passed"
echo "ok: a group without a verdict, and a failure outside the suites, fail the summary"
