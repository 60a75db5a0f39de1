#!/usr/bin/env bash
# Each step of a cross build belongs to one target. CMake puts a custom
# command into every target that names its output as a file; with parallel
# jobs two of them then run it at once, and one runs a program that the
# other is still writing ("Text file busy"). A cross-compiling configure
# with the build machine's own compiler (CMAKE_SYSTEM_NAME set) takes the
# same branches as Debian's cross build, and every step's message in the
# Makefiles' rules must then appear in one target's rules alone.
# Usage: build_steps_once_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/fail.sh"

rm -rf "$work_dir" && mkdir -p "$work_dir"
fail_log=$work_dir/configure.log
cmake -S "$source_dir" -B "$work_dir/tree" -DCMAKE_SYSTEM_NAME=Linux >"$fail_log" 2>&1 ||
    fail "the cross-compiling configure failed"
grep -qs 'set(CMAKE_CROSSCOMPILING "TRUE")' "$work_dir"/tree/CMakeFiles/*/CMakeSystem.cmake ||
    fail "CMake did not take $work_dir/tree for a cross build"
unset fail_log
steps=$(find "$work_dir/tree" -name build.make -exec grep -ho 'cmake_echo_color .*"[^"]*"$' {} + |
        grep -o '"[^"]*"$' | sort | uniq -d)
[ -z "$steps" ] || fail "steps that more than one target runs, each at the same time in a parallel build:
$steps"
echo "every step of the cross build belongs to one target"
