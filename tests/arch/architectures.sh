# Debian's release architectures the core is tried on, by Debian's name:
# the GNU triplet of each one's compiler (its cross compiler's package is
# g++- and the triplet, _ as -) and qemu-user's name for its processor.
# Sourced by scripts/test-arch.sh, scripts/hardening-table.sh,
# scripts/test-debian.sh, tests/cross/emulator.sh,
# tests/cross/whole_program_test.sh and tests/arch/emulator_test.sh; read
# by tests/mutation/run_mutants.py.
declare -A triple=([amd64]=x86_64-linux-gnu [i386]=i686-linux-gnu [s390x]=s390x-linux-gnu
                   [arm64]=aarch64-linux-gnu [armhf]=arm-linux-gnueabihf
                   [ppc64el]=powerpc64le-linux-gnu [riscv64]=riscv64-linux-gnu)
declare -A qemu_cpu=([amd64]=x86_64 [i386]=i386 [s390x]=s390x [arm64]=aarch64 [armhf]=arm
                     [ppc64el]=ppc64le [riscv64]=riscv64)
all_arches=(amd64 i386 arm64 armhf ppc64el s390x riscv64)
# What readelf -h says of each one's programs (Machine:).
declare -A elf_machine=([amd64]='Advanced Micro Devices X86-64' [i386]='Intel 80386' [arm64]=AArch64
                        [armhf]=ARM [ppc64el]=PowerPC64 [s390x]='IBM S/390' [riscv64]=RISC-V)

# The qemu-user emulator that runs ARCH's programs on this machine, or
# nothing where it runs them itself: its own architecture, and i386 on
# amd64.
emulator() { # architecture
    local host
    host=$(dpkg --print-architecture)
    if [ "$1" = "$host" ] || { [ "$1" = i386 ] && [ "$host" = amd64 ]; }; then
        echo ""
    else
        echo "qemu-${qemu_cpu[$1]}"
    fi
}

# Fails, saying so, unless ARCH is one of these.
known_architecture() { # architecture
    [ -n "${triple[$1]+set}" ] ||
        { echo "$(basename "$0"): unknown architecture '$1' (known: ${all_arches[*]})" >&2; return 2; }
}

# CMake's options for a cross build for ARCH with Debian's cross compiler,
# one a line: the processor in CMake's spelling, the triplet's CPU (as
# CMake names a build machine's own: aarch64 for arm64, i686 for i386).
cmake_cross_options() { # architecture
    known_architecture "$1" || return
    printf '%s\n' -DCMAKE_SYSTEM_NAME=Linux "-DCMAKE_SYSTEM_PROCESSOR=${triple[$1]%%-*}" \
        "-DCMAKE_CXX_COMPILER=${triple[$1]}-g++"
}

# The package of the compiler that builds ARCH's programs here: plain g++
# for this machine's own architecture; a cross compiler's package is named
# after its target and exists only for other machines
# (g++-x86-64-linux-gnu on arm64, g++-aarch64-linux-gnu on amd64).
compiler_package() { # architecture
    if [ "$1" = "$(dpkg --print-architecture)" ]; then echo g++; else echo "g++-${triple[$1]//_/-}"; fi
}
