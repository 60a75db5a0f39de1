#!/usr/bin/env bash
# The hardening of the package and of the Release for each architecture,
# compared in full: compile flags, link flags and the fortify level, as
# Markdown table rows. The package's flags are what debian/rules gives
# that architecture (this release's dpkg-buildflags with what it adds);
# the Release's are read from the builds scripts/test-arch.sh has made in
# BUILD (default build-arch: a folder for each architecture, host for this
# machine's own), configured with cmake/hardening.cmake. Debug,
# optimisation and path flags are left out of both. The two must have the
# same flags but for the differences cmake/hardening-additions.txt lists
# for the Release alone, each with its reason; else, or where an
# architecture has not been built, the script ends with status 1. On
# another release, run make test-arch in a root of that release:
# FRESH_COMMAND='make test-arch' scripts/test-fresh.sh trixie
#
#   scripts/hardening-table.sh architecture...
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$repo/build-arch}
host=$(dpkg --print-architecture)
. "$repo/tests/arch/architectures.sh"
additions=$repo/cmake/hardening-additions.txt
[ $# -gt 0 ] || { echo "usage: scripts/hardening-table.sh architecture..." >&2; exit 2; }

# The flags in their order, without debug, optimisation and path flags;
# set: one a line, sorted, for comm.
shown() { printf '%s\n' "$@" | grep -Ev '^(-g|-O[0-9s]?|-ffile-prefix-map=.*|)$' | paste -sd' ' | sed 's/^$/nothing/'; }
set_of() { printf '%s\n' "$@" | grep -Ev '^(-g|-O[0-9s]?|-ffile-prefix-map=.*|)$' | sort -u || true; }

# The fortify level the last of the flags leaves, or none.
fortify_level() { # flags...
    local level=none flag
    for flag in "$@"; do
        case $flag in
            -U_FORTIFY_SOURCE) level=none ;;
            -D_FORTIFY_SOURCE=*) level=${flag#*=} ;;
        esac
    done
    echo "$level"
}

# What make sees in debian/rules for ARCH once dpkg's flags are read:
# the words of the VARIABLES.
rules_flags() { # architecture variable...
    local arch=$1
    shift
    (cd "$repo" && dpkg-architecture -a"$arch" -c make -s -f debian/rules \
        -f <(printf 'print-flags:\n\t@echo %s\n' "$(printf '$(%s) ' "$@")") print-flags 2>/dev/null)
}

# The flags the list gives the Release alone on CPU, each line with its
# reason after #.
release_alone() { # cpu
    awk -v cpu="$1" '($1 == cpu || $1 == "*") && $2 == "release" { $1 = $2 = ""; sub(/^ +/, ""); print }' "$additions"
}

# Fails, saying how, unless the Release's flags of KIND are the package's
# and the LISTED ones.
same_but_listed() { # architecture kind package-flags release-flags listed-flags
    local arch=$1 kind=$2 package_alone release_alone listed result=0
    # shellcheck disable=SC2086
    package_alone=$(comm -23 <(set_of $3) <(set_of $4) | paste -sd' ')
    # shellcheck disable=SC2086
    release_alone=$(comm -13 <(set_of $3) <(set_of $4) | paste -sd' ')
    if [ -n "$package_alone" ]; then
        echo "$arch: the package alone has the $kind flags $package_alone" >&2
        result=1
    fi
    # shellcheck disable=SC2086
    listed=$(set_of $5 | paste -sd' ')
    if [ "$release_alone" != "$listed" ]; then
        echo "$arch: the Release alone has the $kind flags ${release_alone:-(none)}; the list names ${listed:-none}" >&2
        result=1
    fi
    return $result
}

. /etc/os-release
echo "Debian ${VERSION_ID:-$VERSION_CODENAME} ($VERSION_CODENAME), dpkg-dev $(dpkg-query -W -f='${Version}' dpkg-dev), on $host"
echo
echo "| arch | compiler | package: compile | link | hardened Release: compile | link | fortify level: dpkg-buildflags, package, Release | the Release alone, and why |"
echo "|---|---|---|---|---|---|---|---|"
status=0
for arch in $(printf '%s\n' "$@" | awk '!seen[$0]++'); do
    known_architecture "$arch"
    dir=$build/$arch
    [ "$arch" != "$host" ] || dir=$build/host
    recorded=$(sed -n 's/^CARDIO_RELEASE_HARDENING:INTERNAL=//p' "$dir/CMakeCache.txt" 2>/dev/null || true)
    if [ -z "$recorded" ]; then
        echo "| $arch | not built in $dir: make test-arch ARCH=$arch | | | | | | |"
        echo "$arch: no hardened Release configured in $dir" >&2
        status=1
        continue
    fi
    version=$(sed -n 's/^set(CMAKE_CXX_COMPILER_VERSION "\(.*\)")$/\1/p' "$dir"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -1)
    release_compile=${recorded#compile } release_compile=${release_compile%%; link *}
    release_link=${recorded#*; link }
    package_compile=$(rules_flags "$arch" CPPFLAGS CXXFLAGS)
    package_link=$(rules_flags "$arch" LDFLAGS)
    own_cppflags=$(DEB_HOST_ARCH=$arch DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
    alone=$(release_alone "${triple[$arch]%%-*}")
    listed=$(sed 's/#.*//' <<<"$alone" | tr ' ' '\n' | grep . || true)
    # shellcheck disable=SC2086
    fortify=($(fortify_level $own_cppflags) $(fortify_level $package_compile) $(fortify_level $release_compile))
    same_but_listed "$arch" compile "$package_compile" "$release_compile" "$(grep -v '^-Wl,' <<<"$listed" || true)" &&
        same_but_listed "$arch" link "$package_link" "$release_link" "$(grep '^-Wl,' <<<"$listed" || true)" ||
        status=1
    if [ "${fortify[1]}" != "${fortify[2]}" ]; then
        echo "$arch: fortify level ${fortify[1]} in the package, ${fortify[2]} in the Release" >&2
        status=1
    fi
    # shellcheck disable=SC2086
    echo "| $arch | GCC $version | $(shown $package_compile) | $(shown $package_link) |" \
         "$(shown $release_compile) | $(shown $release_link) | ${fortify[0]}, ${fortify[1]}, ${fortify[2]} |" \
         "$(sed 's/ *# */: /' <<<"$alone" | paste -sd';' | sed 's/^$/nothing/') |"
done
exit $status
