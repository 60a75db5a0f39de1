#!/usr/bin/env bash
# The same sources build to the same bytes. What is shipped (the installed
# program with its files, the one-file page, the web site and the
# checksums) is built a second time from a copy of the sources at another
# path, under another time zone, locale and umask, and compared byte for
# byte with the first build's. On a difference diffoscope shows where.
# (The Debian packages are rebuilt and compared by scripts/test-debian.sh.)
# Usage: reproducible_build_test.sh SOURCE_DIR BUILD_DIR WEB_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
first_build=$(cd "$2" && pwd)
first_web=$(cd "$3" && pwd)
work=$(mktemp -d /tmp/cardio-risk-calc-rebuild.XXXXXX)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}
jobs=$(nproc)

# The shipped files of one build, in one folder: the stripped install tree
# and the web build's outputs, each under its own name.
collect() {
    local build=$1 web=$2 into=$3
    mkdir -p "$into"
    (umask 022 && DESTDIR="$into/install" cmake --install "$build" --prefix /usr --strip >/dev/null)
    cp -a "$web/cardio-risk-calc.html" "$web/SHA256SUMS" "$into/"
    if [ -d "$web/site" ]; then cp -a "$web/site" "$into/site"; fi
}

collect "$first_build" "$first_web" "$work/first"

# The sources as they stand in the work tree, modes kept, at a longer path.
second_source=$work/another/path/to/cardio-risk-calc
mkdir -p "$second_source"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    tar --null --ignore-failed-read -cf - -T - 2>/dev/null) | tar -xf - -C "$second_source"

umask_now=$(umask)
if [ "$umask_now" = 0077 ]; then second_umask=0022; else second_umask=0077; fi
(
    umask "$second_umask"
    export TZ=IST-5:30 LC_ALL=C LANG=C
    cd "$second_source"
    cmake -S . -B out -DCMAKE_BUILD_TYPE=Release -DCARDIO_BUILD_TESTS=OFF >/dev/null
    cmake --build out -j "$jobs" >/dev/null
    cmake -S . -B out-web -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build out-web -j "$jobs" >/dev/null
    collect out out-web "$work/second"
)

echo "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH; second build: umask $second_umask, TZ=IST-5:30, LC_ALL=C"
(cd "$work/first" && find . -type f | LC_ALL=C sort | xargs sha256sum)
# The files are copied to servers and sticks as they are, so their modes
# are part of what is shipped.
modes() { (cd "$1" && find . -mindepth 1 -printf '%m %p\n' | LC_ALL=C sort); }
if ! diff <(modes "$work/first") <(modes "$work/second"); then
    echo "FAIL: file modes differ between the builds"
    exit 1
fi
if ! diff -r "$work/first" "$work/second" >/dev/null; then
    echo "FAIL: the second build differs from the first"
    diffoscope --text - --exclude-directory-metadata=yes --max-report-size 200000 "$work/first" "$work/second" || true
    exit 1
fi
echo "ok: both builds are byte for byte the same"
