#!/bin/sh
# Writes the Debian package of a configured build into OUT_DIR. CPack gives
# the members of the .deb archive the modes its temporary files were made
# with, so the umask is fixed here: the same sources give the same package
# whoever builds it. The time stamps come from SOURCE_DATE_EPOCH.
# Usage: make_deb.sh BUILD_DIR OUT_DIR
set -eu
out=$(mkdir -p "$2" && cd "$2" && pwd)
cd "$1"
umask 022
cpack -G DEB -B "$out" >/dev/null
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
