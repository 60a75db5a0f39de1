#!/usr/bin/env bash
# The core's tests on Debian's other release architectures: src/risk and
# its unit tests cross-compiled with Debian's cross compilers, linked
# statically, and run with qemu-user called directly (no binfmt handler is
# registered); i386 runs natively. The emulators are qemu-user's, not
# qemu-user-static's: on Debian 13 that is a transitional package that
# pulls in qemu-user-binfmt, which registers handlers with the kernel.
# Each architecture's model answers, as bits and texts, must be the build
# machine's to the last bit.
#
#   scripts/test-arch.sh [i386] [s390x] [arm64] [armhf] [ppc64el] [riscv64]
#
# No names: all six. BUILD (default build-arch) holds a folder for each;
# JOBS (default nproc) compiles in parallel.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$repo/build-arch}
jobs=${JOBS:-$(nproc)}

declare -A triple=([i386]=i686-linux-gnu [s390x]=s390x-linux-gnu [arm64]=aarch64-linux-gnu
                   [armhf]=arm-linux-gnueabihf [ppc64el]=powerpc64le-linux-gnu [riscv64]=riscv64-linux-gnu)
declare -A emulator=([i386]="" [s390x]=qemu-s390x [arm64]=qemu-aarch64
                     [armhf]=qemu-arm [ppc64el]=qemu-ppc64le [riscv64]=qemu-riscv64)
all_arches=(i386 s390x arm64 armhf ppc64el riscv64)

arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=("${all_arches[@]}")
packages=()
for arch in "${arches[@]}"; do
    if [ -z "${triple[$arch]+set}" ]; then
        echo "test-arch: unknown architecture '$arch' (known: ${all_arches[*]})" >&2
        exit 2
    fi
    packages+=("g++-${triple[$arch]}")
done
"$repo/scripts/ensure-packages.sh" "${packages[@]}"

configure_and_build() { # folder target cmake-options...
    local dir=$1 target=$2
    shift 2
    cmake -S "$repo" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCARDIO_ARCH_TESTS=ON -DCARDIO_HARDEN=OFF "$@" \
        >"$dir.log" 2>&1 && cmake --build "$dir" --target "$target" -j "$jobs" >>"$dir.log" 2>&1 ||
        { tail -30 "$dir.log"; return 1; }
}

. "$repo/scripts/lib/seconds_text.sh"

mkdir -p "$build"
host=$(dpkg --print-architecture)
configure_and_build "$build/host" model_bits || exit 1
"$build/host/tests/arch/model_bits" >"$build/host/model_bits.txt"
echo "=== $host, the answers every architecture must give:"
cat "$build/host/model_bits.txt"

summary=()
status=0
for arch in "${arches[@]}"; do
    start=$SECONDS
    dir=$build/$arch
    run=(${emulator[$arch]})
    result=PASS
    echo "=== $arch: ${triple[$arch]}-g++, run ${run[*]:-natively}"
    if ! configure_and_build "$dir" all -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$arch" \
        -DCMAKE_CXX_COMPILER="${triple[$arch]}-g++" -DCMAKE_EXE_LINKER_FLAGS=-static; then
        result="FAIL (build; log in $dir.log)"
    elif ! "${run[@]}" "$dir/tests/arch/arch_tests" --gtest_brief=1 >"$dir/arch_tests.txt" 2>&1; then
        cat "$dir/arch_tests.txt"
        result="FAIL (tests)"
    else
        grep -E '^[0-9]+ |PASSED|SKIPPED' "$dir/arch_tests.txt"
        "${run[@]}" "$dir/tests/arch/model_bits" >"$dir/model_bits.txt"
        if diff -u "$build/host/model_bits.txt" "$dir/model_bits.txt"; then
            echo "the 16 marker sets: z, p and their texts as on $host"
        else
            result="FAIL (model answers differ from $host's)"
        fi
    fi
    [ "$result" = PASS ] || status=1
    summary+=("$arch: $result in $(seconds_text $((SECONDS - start)))")
done
echo "=== summary"
printf '%s\n' "${summary[@]}"
exit $status
