#!/usr/bin/env bash
# For each architecture, what the hardened Release compiles and links with
# (the configure message of a build for it, cross for all but this
# machine's) next to what this release's dpkg-buildflags gives it with
# hardening=+all, as Markdown table rows. Debug, optimisation and path
# flags are left out of both. The last column is what debian/rules adds to
# that release's flags for the architecture, from the same list as the
# Release's own additions; the two must add the same flags (the Release's
# fortify level 3 aside), or the script ends with status 1. Configuring needs each cross compiler, which
# scripts/test-arch.sh installs; on another release, run it in a root of
# that release: FRESH_COMMAND=scripts/hardening-table.sh scripts/test-fresh.sh trixie
#
#   scripts/hardening-table.sh [architecture...]   (default: all seven)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
host=$(dpkg --print-architecture)
. "$repo/tests/arch/architectures.sh"
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=("${all_arches[@]}")

dpkg_flags() { # architecture kind...
    local arch=$1 kind
    shift
    for kind in "$@"; do
        (cd "$work" && DEB_HOST_ARCH=$arch DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$kind")
    done |
        tr ' ' '\n' | grep -Ev '^(-g|-O[0-9s]?|-ffile-prefix-map=.*|)$' | paste -sd' '
}

words() { printf '%s\n' "$@" | sort -u | grep . || true; }

rules_additions() { # architecture
    (cd "$repo" && dpkg-architecture -a"$1" -c make -s -f debian/rules \
        -f <(printf 'print-missing-flags:\n\t@echo $(missing_flags)\n') print-missing-flags 2>/dev/null)
}

. /etc/os-release
echo "Debian ${VERSION_ID:-$VERSION_CODENAME} ($VERSION_CODENAME), dpkg-dev $(dpkg-query -W -f='${Version}' dpkg-dev), on $host"
echo
echo "| arch | compiler | dpkg-buildflags: compile | link | hardened Release: compile | link | debian/rules adds |"
echo "|---|---|---|---|---|---|---|"
status=0
for arch in "${arches[@]}"; do
    compiler=${triple[$arch]}-g++
    cross=()
    [ "$arch" = "$host" ] || cross=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$arch")
    if ! command -v "$compiler" >/dev/null; then
        echo "| $arch | $compiler not installed | | | | | |"
        continue
    fi
    version=$("$compiler" -dumpfullversion)
    line=$(DEB_HOST_ARCH=$arch cmake -S "$repo" -B "$work/$arch" -DCMAKE_BUILD_TYPE=Release \
               -DCARDIO_ARCH_TESTS=ON -DCMAKE_CXX_COMPILER="$compiler" "${cross[@]}" 2>&1 |
           sed -n 's/^-- Release hardening for [^:]*: compile //p')
    debian=$(dpkg_flags "$arch" CPPFLAGS CXXFLAGS) release=${line%%; link *} rules=$(rules_additions "$arch")
    echo "| $arch | GCC $version | $debian | $(dpkg_flags "$arch" LDFLAGS) | $release | ${line#*; link } | $rules |"
    added=$(comm -13 <(words $debian) <(words $release) | grep -vx -- -D_FORTIFY_SOURCE=3 || true)
    if [ "$added" != "$(words $rules)" ]; then
        echo "$arch: the Release adds $(echo $added), debian/rules $rules" >&2
        status=1
    fi
done
exit $status
