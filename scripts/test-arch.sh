#!/usr/bin/env bash
# The core's tests on Debian's other release architectures: src/risk and
# its unit tests cross-compiled as the hardened Release (each target's own
# dpkg-buildflags, through DEB_HOST_ARCH, and cmake/hardening-additions.txt)
# with Debian's cross compilers, linked statically, and run with qemu-user
# called directly (no binfmt handler is registered); i386 runs natively on
# an amd64 machine, and so does this machine's own architecture. The
# emulators are qemu-user's, not qemu-user-static's: on Debian 13 that is a
# transitional package that pulls in qemu-user-binfmt, which registers
# handlers with the kernel. Each architecture's model answers, as bits and
# texts, must be the build machine's to the last bit. Last, the table of
# hardening flags of these builds beside the package's
# (scripts/hardening-table.sh), which fails where the Release and
# debian/rules differ by more than cmake/hardening-additions.txt lists.
#
#   scripts/test-arch.sh [amd64] [i386] [s390x] [arm64] [armhf] [ppc64el] [riscv64]
#
# No names: every one but this machine's. BUILD (default build-arch) holds
# a folder for each; JOBS (default nproc) compiles in parallel.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$repo/build-arch}
jobs=${JOBS:-$(nproc)}
host=$(dpkg --print-architecture)

. "$repo/tests/arch/architectures.sh"

arches=("$@")
if [ ${#arches[@]} -eq 0 ]; then
    for arch in "${all_arches[@]}"; do [ "$arch" = "$host" ] || arches+=("$arch"); done
fi
packages=()
for arch in "${arches[@]}"; do
    known_architecture "$arch"
    packages+=("$(compiler_package "$arch")")
done
"$repo/scripts/ensure-packages.sh" "${packages[@]}"

configure_and_build() { # folder target cmake-options...
    local dir=$1 target=$2
    shift 2
    cmake -S "$repo" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCARDIO_ARCH_TESTS=ON "$@" \
        >"$dir.log" 2>&1 && cmake --build "$dir" --target "$target" -j "$jobs" >>"$dir.log" 2>&1 ||
        { tail -30 "$dir.log"; return 1; }
}

. "$repo/scripts/lib/seconds_text.sh"

mkdir -p "$build"
configure_and_build "$build/host" model_bits || exit 1
"$build/host/tests/arch/model_bits" >"$build/host/model_bits.txt"
echo "=== $host, the answers every architecture must give:"
cat "$build/host/model_bits.txt"

summary=()
status=0
for arch in "${arches[@]}"; do
    start=$SECONDS
    dir=$build/$arch
    run=($(emulator "$arch"))
    result=PASS
    echo "=== $arch: ${triple[$arch]}-g++, run ${run[*]:-natively}"
    if ! DEB_HOST_ARCH=$arch configure_and_build "$dir" all $(cmake_cross_options "$arch") \
        -DCMAKE_EXE_LINKER_FLAGS=-static; then
        result="FAIL (build; log in $dir.log)"
    elif ! "${run[@]}" "$dir/tests/arch/arch_tests" --gtest_brief=1 >"$dir/arch_tests.txt" 2>&1; then
        cat "$dir/arch_tests.txt"
        result="FAIL (tests)"
    else
        grep -E '^[0-9]+ |PASSED|SKIPPED' "$dir/arch_tests.txt"
        sed -n 's/^-- Release hardening for /hardened Release for /p' "$dir.log"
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
echo "=== the hardening of the package and of these builds' Release, this machine's and these architectures'"
BUILD=$build "$repo/scripts/hardening-table.sh" "$host" "${arches[@]}" ||
    { status=1; summary+=("hardening: FAIL (the Release and debian/rules differ beyond the listed differences)"); }
echo "=== summary"
printf '%s\n' "${summary[@]}"
exit $status
