#!/usr/bin/env bash
# What tests/cross/whole_program_test.sh asks of CMake and of the window's
# run for an architecture on a build machine: this machine's own (native,
# no cross options), one it runs natively though it is not its own (i386
# on amd64: cross-built, run with no emulator), and one it emulates (arm64
# on amd64). The commands it calls are stand-ins on PATH that write down
# their arguments, so nothing is built and any machine can be the build
# machine.
#   tests/cross/whole_program_commands_test.sh WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
work=$1
rm -rf "$work" && mkdir -p "$work/bin"
. "$here/../../scripts/lib/fail.sh"

# Each stand-in writes its name and its arguments, quoted, one call a line.
for command in cmake ctest readelf dbus-run-session compare; do
    cat >"$work/bin/$command" <<'SH'
#!/usr/bin/env bash
printf '%s' "$(basename "$0")" >>"$CALLS"
printf ' %q' "$@" >>"$CALLS"
echo >>"$CALLS"
# A configure makes its folder, as CMake does.
while [ $# -gt 0 ]; do [ "$1" != -B ] || mkdir -p "$2"; shift; done
[ "$(basename "$0")" != compare ] || echo 0
SH
    chmod +x "$work/bin/$command"
done
cat >"$work/bin/dpkg" <<'SH'
#!/bin/sh
[ "$1" = --print-architecture ] && echo "$BUILD_MACHINE"
SH
chmod +x "$work/bin/dpkg"

# The calls whole_program_test.sh makes for ARCH on a BUILD_MACHINE.
calls() { # build-machine arch
    local out=$work/$1-$2
    export CALLS=$out.calls BUILD_MACHINE=$1
    : >"$CALLS"
    PATH=$work/bin:$PATH JOBS=1 "$here/whole_program_test.sh" "$2" "$out" >"$out.log" 2>&1 ||
        { cat "$out.log"; fail "whole_program_test.sh $2 on $1"; }
}

# Whether a call of COMMAND has exactly these arguments.
called() { # command arguments...
    grep -qxF -- "$1$(printf ' %q' "${@:2}")" "$CALLS"
}

# Cases: build machine, architecture, the CMake options of its build
# (or none), and what the window is started with before the program.
while read -r machine arch options emulator; do
    calls "$machine" "$arch"
    out=$work/$machine-$arch
    configure=$(grep -F -- "cmake$(printf ' %q' -S "$source" -B "$out/$arch") " "$CALLS") ||
        fail "$arch on $machine: no configure of $out/$arch"
    want=(-DCMAKE_BUILD_TYPE=Release)
    if [ "$options" != none ]; then IFS=, read -ra cross <<<"$options"; want+=("${cross[@]}"); fi
    [ "$configure" = "cmake$(printf ' %q' -S "$source" -B "$out/$arch" "${want[@]}")" ] ||
        fail "$arch on $machine: configured as $configure"
    program=$out/$arch/src/window/cardio-risk-calc
    window=(-- "$here/window_state.sh" "$out/window-$arch.png")
    [ "$emulator" = - ] || window+=("$emulator")
    called dbus-run-session "${window[@]}" "$program" ||
        fail "$arch on $machine: the window not started as ${window[*]:1} $program: $(grep '^dbus-run-session' "$CALLS")"
    echo "ok: $arch on $machine"
done <<'CASES'
amd64 amd64 none -
arm64 arm64 none -
amd64 i386 -DCMAKE_SYSTEM_NAME=Linux,-DCMAKE_SYSTEM_PROCESSOR=i686,-DCMAKE_CXX_COMPILER=i686-linux-gnu-g++ -
amd64 arm64 -DCMAKE_SYSTEM_NAME=Linux,-DCMAKE_SYSTEM_PROCESSOR=aarch64,-DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++,-DCMAKE_CROSSCOMPILING_EMULATOR=qemu-aarch64 qemu-aarch64
arm64 amd64 -DCMAKE_SYSTEM_NAME=Linux,-DCMAKE_SYSTEM_PROCESSOR=x86_64,-DCMAKE_CXX_COMPILER=x86_64-linux-gnu-g++,-DCMAKE_CROSSCOMPILING_EMULATOR=qemu-x86_64 qemu-x86_64
CASES
