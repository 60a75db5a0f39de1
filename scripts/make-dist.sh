#!/usr/bin/env bash
# Writes the upstream release, OUT_DIR/cardio-risk-calc-VERSION.tar.xz,
# from the committed tree (git archive of HEAD): the same commit gives the
# same bytes. It holds no debian/ and nothing generated or prebuilt (see
# .gitattributes). With a signing key (a fingerprint of the maintainer's
# own GnuPG key) it also writes the detached signature .asc beside it.
#   scripts/make-dist.sh OUT_DIR [SIGNING_KEY]
set -euo pipefail
out=$1 key=${2:-}
repo=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(cardio_risk_calc VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
[ -n "$version" ] || { echo "make-dist: no version in CMakeLists.txt" >&2; exit 1; }
name=cardio-risk-calc-$version
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
    echo "make-dist: note: uncommitted changes are not in the release, only HEAD ($(git -C "$repo" rev-parse --short HEAD))" >&2
fi
mkdir -p "$out"
tarball=$out/$name.tar.xz
# One thread, so that the compressed bytes do not depend on the machine.
git -C "$repo" archive --format=tar --prefix="$name/" HEAD | xz -9 -T1 -c >"$tarball.new"
mv "$tarball.new" "$tarball"
echo "$tarball"
if [ -n "$key" ]; then
    "$repo/scripts/sign.sh" "$tarball" "$key"
fi
