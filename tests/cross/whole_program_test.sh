#!/usr/bin/env bash
# The whole program, window included, built as the hardened Release for
# ARCH on this machine (Debian's cross compiler and ARCH's own packages
# of Qt and the rest, multiarch) with its quick tests (unit and window
# tests, offscreen) run under qemu-user, called directly: no binfmt
# handler is registered. Then its window on a private Xvfb after 0 0 0 1
# and Calculate, checked and pictured beside this machine's own build in
# the same state, and the two pictures compared pixel for pixel. Where
# ARCH is this machine's architecture, the build is native and there is
# nothing to compare; an ARCH this machine runs itself (i386 on amd64) is
# cross-built and run with no emulator.
#   tests/cross/whole_program_test.sh ARCH OUT
# OUT receives the builds and the pictures. JOBS (default nproc).
set -euo pipefail
arch=$1 out=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-$(nproc)}
host=$(dpkg --print-architecture)
mkdir -p "$out"

# The window of architecture NAME after 0 0 0 1, in OUT/window-NAME.png;
# what the D-Bus session and the program say on the side is kept in
# OUT/window-NAME.log, shown when it fails.
show_window() { # name program...
    local name=$1
    shift
    dbus-run-session -- "$src/tests/cross/window_state.sh" "$out/window-$name.png" "$@" \
        2>"$out/window-$name.log" || { cat "$out/window-$name.log"; return 1; }
}

. "$src/tests/arch/architectures.sh"
known_architecture "$arch"
# The emulator, where this machine does not run ARCH's programs itself.
run=($(emulator "$arch"))
cross=()
if [ "$arch" = "$host" ]; then
    echo "$arch is this machine's architecture: built and run natively, nothing emulated"
else
    # The least a Qt 6 cross build needs with Debian's multiarch Qt: the
    # target system and compiler. No toolchain file and no QT_HOST_PATH:
    # the ARCH Qt's CMake files name moc, uic and rcc by their paths, which
    # this machine's qt6-base-dev-tools fills; CMake finds ARCH's libraries
    # in their multiarch folders by the compiler's triple.
    cross=($(cmake_cross_options "$arch") ${run:+"-DCMAKE_CROSSCOMPILING_EMULATOR=${run[0]}"})
    [ -n "${run[*]}" ] || echo "$arch: cross-built, and run natively"
fi

build=$out/$arch
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release "${cross[@]}" >"$build.log" 2>&1 &&
    cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 || { tail -40 "$build.log"; exit 1; }
grep -E '^-- (The CXX compiler identification|Release hardening)' "$build.log" || true
readelf -h "$build/src/window/cardio-risk-calc" | sed -n "s/^ *Machine: *\(.*\)/the program's ELF machine: \1/p"

echo "--- $arch: ctest -L quick${run:+ under ${run[0]}}"
status=0
JOBS=$jobs "$src/tests/cross/quick_tests.sh" "$build" "$arch" || status=1

echo "--- $arch: the window under Xvfb after 0 0 0 1 and Calculate${run:+, under ${run[0]}}"
show_window "$arch" "${run[@]}" "$build/src/window/cardio-risk-calc" || status=1
echo "picture: $out/window-$arch.png"
[ "$arch" != "$host" ] || exit $status

echo "--- $host: the same window built natively, in the same state"
cmake -S "$src" -B "$out/$host" -DCMAKE_BUILD_TYPE=Release -DCARDIO_BUILD_TESTS=OFF >"$out/$host.log" 2>&1 &&
    cmake --build "$out/$host" -j "$jobs" --target cardio-risk-calc >>"$out/$host.log" 2>&1 ||
    { tail -40 "$out/$host.log"; exit 1; }
show_window "$host" "$out/$host/src/window/cardio-risk-calc" || status=1
# compare -metric AE prints the count of differing pixels, and exits 1 when
# there are some.
differing=$(compare -metric AE "$out/window-$arch.png" "$out/window-$host.png" "$out/difference.png" 2>&1) || true
echo "pixels that differ between the $arch and the $host window: $differing"
[ "$differing" = 0 ] || status=1
exit $status
