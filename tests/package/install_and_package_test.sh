#!/usr/bin/env bash
# What `cmake --install` and `make package` deliver: the program and a valid
# desktop entry, and a Debian package whose Depends come from the libraries
# the program links.
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
[ -x "$work/prefix/bin/cardio-risk-calc" ] || fail "bin/cardio-risk-calc not installed"
desktop="$work/prefix/share/applications/cardio-risk-calc.desktop"
[ -f "$desktop" ] || fail "desktop entry not installed"
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
grep -qx 'Exec=cardio-risk-calc' "$desktop" || fail "Exec line"
for key in 'Name=' 'Name\[ru\]=' 'Comment=' 'Comment\[ru\]='; do
    grep -q "^$key" "$desktop" || fail "desktop entry lacks $key"
done
grep -q '^Categories=.*MedicalSoftware' "$desktop" || fail "no medical category"
echo "ok: install tree and desktop entry"

(cd "$build_dir" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/cardio-risk-calc_*.deb)
contents=$(dpkg-deb -c "$deb")
grep -q '\./usr/bin/cardio-risk-calc$' <<<"$contents" || fail "package lacks the program"
grep -q '\./usr/share/applications/cardio-risk-calc.desktop$' <<<"$contents" || fail "package lacks the desktop entry"
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] || fail "package does not recommend qt6-wayland"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-liberation2; do
    grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed"
done
dpkg-deb -x "$deb" "$work/root"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/cardio-risk-calc" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "packaged program: status $status without a display, expected 1"
echo "ok: $(basename "$deb")"
