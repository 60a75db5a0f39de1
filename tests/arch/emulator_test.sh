#!/usr/bin/env bash
# Tests that start our programs from a script run them the way CTest runs
# its own: cross-built, through CMAKE_CROSSCOMPILING_EMULATOR; with none,
# they are skipped, not failed. A build for this machine that CMake takes
# for a cross build (CMAKE_SYSTEM_NAME given) stands in for one, with an
# "emulator" that records each program it starts and then runs it.
#   emulator_test.sh SOURCE_DIR WORK_DIR [JOBS]
set -euo pipefail
source_dir=$1 work=$2 jobs=${3:-2}
rm -rf "$work" && mkdir -p "$work"
. "$(dirname "$0")/../../scripts/lib/fail.sh"

cat >"$work/emulator" <<SH
#!/bin/sh
# The argument proves the emulator's own words reach it, in order.
[ "\$1" = --as-cross ] || exit 99
shift
echo "\$1" >>"$work/started"
exec "\$@"
SH
chmod +x "$work/emulator"
script_tests='^(unicode_tables_are_current|startup_failures)$'

configure() { # folder cmake-options...
    local dir=$1
    shift
    cmake -S "$source_dir" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCARDIO_HARDEN=OFF \
        -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$(uname -m)" "$@" >"$dir.log" 2>&1 ||
        { tail -20 "$dir.log"; fail "configure $dir"; }
}

configure "$work/emulated" "-DCMAKE_CROSSCOMPILING_EMULATOR=$work/emulator;--as-cross"
cmake --build "$work/emulated" --target make_unicode_tables cardio-risk-calc -j "$jobs" >>"$work/emulated.log" 2>&1 ||
    { tail -20 "$work/emulated.log"; fail "build"; }
(cd "$work/emulated" && ctest -R "$script_tests" --output-on-failure) || fail "the tests failed under the emulator"
for program in tools/make_unicode_tables src/window/cardio-risk-calc; do
    grep -qxF "$work/emulated/$program" "$work/started" || fail "$program was not started through the emulator"
done
echo "ok: the scripts started $(sort -u "$work/started" | wc -l) programs, each through the emulator"

configure "$work/bare"
summary=$(cd "$work/bare" && ctest -R "$script_tests") || fail "without an emulator: $summary"
[ "$(grep -c '(Skipped)' <<<"$summary")" = 2 ] || { echo "$summary"; fail "without an emulator, not both skipped"; }
echo "ok: without an emulator both are skipped"
