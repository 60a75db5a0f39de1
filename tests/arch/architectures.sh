# Debian's release architectures the core is tried on, by Debian's name:
# the GNU triplet of each one's compiler (its cross compiler's package is
# g++- and the triplet, _ as -) and qemu-user's name for its processor.
# Sourced by scripts/test-arch.sh and scripts/hardening-table.sh.
declare -A triple=([amd64]=x86_64-linux-gnu [i386]=i686-linux-gnu [s390x]=s390x-linux-gnu
                   [arm64]=aarch64-linux-gnu [armhf]=arm-linux-gnueabihf
                   [ppc64el]=powerpc64le-linux-gnu [riscv64]=riscv64-linux-gnu)
declare -A qemu_cpu=([amd64]=x86_64 [i386]=i386 [s390x]=s390x [arm64]=aarch64 [armhf]=arm
                     [ppc64el]=ppc64le [riscv64]=riscv64)
all_arches=(amd64 i386 arm64 armhf ppc64el s390x riscv64)
