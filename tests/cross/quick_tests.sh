#!/usr/bin/env bash
# The quick tests (unit and window tests, offscreen) of a build for
# Debian architecture ARCH, run by CTest through ARCH's emulator where
# this machine cannot run them itself: the build is configured again with
# that emulator, which builds nothing anew. Prints how many passed and
# were skipped, and why each skipped one was.
#   tests/cross/quick_tests.sh BUILD_DIR ARCH
# JOBS (default nproc).
set -euo pipefail
build=$1 arch=$2
emulator=$("$(dirname "$0")/emulator.sh" "$arch")
cd "$build"
if [ -n "$emulator" ]; then
    cmake -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" . >/dev/null
fi
status=0
ctest -L quick -j "${JOBS:-$(nproc)}" --output-on-failure >quick-tests.txt 2>&1 || status=$?
grep -E '\*\*\*|tests failed' quick-tests.txt || true
echo "${emulator:-natively}: $(grep -c ' Passed ' quick-tests.txt) passed, $(grep -cE 'Skipped +[0-9.]+ sec' quick-tests.txt) skipped"
grep -h '^SKIPPED:' Testing/Temporary/LastTest.log || true
exit $status
