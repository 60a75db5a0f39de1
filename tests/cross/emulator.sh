#!/bin/sh
# Prints the qemu-user emulator that runs programs of Debian architecture
# ARCH on this machine, or nothing where this machine runs them itself
# (its own architecture).
#   tests/cross/emulator.sh ARCH
set -eu
[ "$1" != "$(dpkg --print-architecture)" ] || exit 0
cpu=$(dpkg-architecture -a "$1" -qDEB_HOST_GNU_CPU 2>/dev/null)
# qemu-user names a few processors otherwise than GNU does.
case $cpu in
    powerpc64le) echo qemu-ppc64le ;;
    i[3-6]86) echo qemu-i386 ;;
    *) echo "qemu-$cpu" ;;
esac
