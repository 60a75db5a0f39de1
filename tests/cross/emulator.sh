#!/usr/bin/env bash
# Prints the qemu-user emulator that runs programs of Debian architecture
# ARCH on this machine, or nothing where this machine runs them itself
# (tests/arch/architectures.sh).
#   tests/cross/emulator.sh ARCH
set -euo pipefail
. "$(dirname "$0")/../arch/architectures.sh"
known_architecture "$1"
emulator "$1"
