#!/usr/bin/env bash
# Prints the qemu-user emulator that runs programs of Debian architecture
# ARCH on this machine, or nothing where this machine runs them itself
# (tests/arch/architectures.sh).
#   tests/cross/emulator.sh ARCH
set -euo pipefail
. "$(dirname "$0")/../arch/architectures.sh"
[ -n "${qemu_cpu[$1]+set}" ] || { echo "emulator.sh: unknown architecture '$1' (known: ${all_arches[*]})" >&2; exit 2; }
emulator "$1"
