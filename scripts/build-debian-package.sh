#!/usr/bin/env bash
# Builds the source package and the binary packages as Debian's build
# machines do: the release tarball of HEAD (scripts/make-dist.sh) as the
# .orig.tar.xz, debian/ from this tree beside it, then dpkg-buildpackage.
# The build dependencies that are missing are installed first. The .deb
# files are copied into DEB_DIR.
#   scripts/build-debian-package.sh WORK_DIR DEB_DIR [dpkg-buildpackage options...]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$1 debs=$2
shift 2
version=$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Version)
upstream=${version%-*}
rm -rf "$work"
mkdir -p "$work" "$debs"
work=$(cd "$work" && pwd)
tarball=$("$repo/scripts/make-dist.sh" "$work")
mv "$tarball" "$work/cardio-risk-calc_$upstream.orig.tar.xz"
# Named by the Debian version's upstream part, which may carry a
# maintainer's suffix (+ds, ~bpo) that the tarball's folder has not.
source=$work/cardio-risk-calc-$upstream
mkdir -p "$source"
tar -xJf "$work/cardio-risk-calc_$upstream.orig.tar.xz" -C "$source" --strip-components=1
cp -r "$repo/debian" "$source/debian"

# What debian/control asks for and this machine lacks, then the build.
missing=$(cd "$source" && { dpkg-checkbuilddeps 2>&1 || true; } | sed -n 's/.*Unmet build dependencies: //p' |
          sed -E 's/\([^)]*\)//g; s/<[^>]*>//g; s/\|[^ ]*//g')
# shellcheck disable=SC2086
[ -z "$missing" ] || "$repo/scripts/ensure-packages.sh" $missing
(cd "$source" && dpkg-buildpackage -us -uc "$@")
cp "$work"/*.deb "$debs/"
ls "$debs"/*.deb
