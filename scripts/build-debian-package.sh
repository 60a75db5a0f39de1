#!/usr/bin/env bash
# Builds the source package and the binary packages as Debian's build
# machines do: HEAD's release tarball and debian/ (scripts/lib/source_package.sh),
# then dpkg-buildpackage.
# The build dependencies that are missing are installed first. The .deb
# files are copied into DEB_DIR.
#   scripts/build-debian-package.sh WORK_DIR DEB_DIR [dpkg-buildpackage options...]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: build-debian-package.sh WORK_DIR DEB_DIR [dpkg-buildpackage options...]" >&2; exit 2; }
work=$1 debs=$2
shift 2
. "$repo/scripts/lib/source_package.sh"
rm -rf "$work"
mkdir -p "$work" "$debs"
work=$(cd "$work" && pwd)
assemble_source_package "$work"

# What debian/control asks for and this machine lacks, then the build.
missing=$(cd "$source_tree" && { dpkg-checkbuilddeps 2>&1 || true; } | sed -n 's/.*Unmet build dependencies: //p' |
          sed -E 's/\([^)]*\)//g; s/<[^>]*>//g; s/\|[^ ]*//g')
# shellcheck disable=SC2086
[ -z "$missing" ] || "$repo/scripts/ensure-packages.sh" $missing
(cd "$source_tree" && dpkg-buildpackage -us -uc "$@")
cp "$work"/*.deb "$debs/"
ls "$debs"/*.deb
