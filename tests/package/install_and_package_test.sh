#!/usr/bin/env bash
# What `cmake --install` and `make package` deliver: the program, a valid
# desktop entry, AppStream metadata, a manual page, the copyright and the
# changelog; and a Debian package that lintian passes without an error or a
# warning, whose Depends come from the libraries the program links.
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
app_id=org.example.CardioRiskCalc

# Nothing but informational lines ("I:", "N:", "P:") from a checker.
only_notes() {
    ! grep -E '^(E|W): ' <<<"$1"
}

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
prefix=$work/prefix
[ -x "$prefix/bin/cardio-risk-calc" ] || fail "bin/cardio-risk-calc not installed"
for file in "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
            share/man/man1/cardio-risk-calc.1.gz share/doc/cardio-risk-calc/copyright \
            share/doc/cardio-risk-calc/changelog.gz; do
    [ -f "$prefix/$file" ] || fail "$file not installed"
done

desktop=$prefix/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
grep -qx 'Exec=cardio-risk-calc' "$desktop" || fail "Exec line"
grep -qx "Icon=$app_id" "$desktop" || fail "Icon line"
grep -qx "StartupWMClass=$app_id" "$desktop" || fail "StartupWMClass line"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 512x512; do
    png=$prefix/share/icons/hicolor/$size/apps/$app_id.png
    [ "$(file -b "$png" | cut -d, -f1-2)" = "PNG image data, ${size/x/ x }" ] || fail "icon $size: $(file -b "$png")"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
for key in 'Name=' 'Name\[ru\]=' 'Comment=' 'Comment\[ru\]='; do
    grep -q "^$key" "$desktop" || fail "desktop entry lacks $key"
done
grep -q '^Categories=.*MedicalSoftware' "$desktop" || fail "no medical category"

# The project has no web site of its own, so its metadata names none;
# AppStream 1.0 (Debian 13) warns of that, and of nothing else.
appstream=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) ||
    grep -qE '^\s*W: .*url-homepage-missing' <<<"$appstream" || { echo "$appstream"; fail "AppStream metadata"; }
echo "$appstream"
only_notes "$(grep -v url-homepage-missing <<<"$appstream")" || fail "appstreamcli validate-tree warns"
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
for element in '<name xml:lang="ru">' '<summary xml:lang="ru">' '<p xml:lang="ru">' \
               '<launchable type="desktop-id">'"$app_id"'.desktop</launchable>' \
               '<project_license>MIT</project_license>' '<content_rating' '<developer id=' \
               "<icon type=\"stock\">$app_id</icon>"; do
    grep -qF "$element" "$metainfo" || fail "AppStream metadata lacks $element"
done
man_warnings=$(zcat "$prefix/share/man/man1/cardio-risk-calc.1.gz" | groff -man -ww -z 2>&1)
[ -z "$man_warnings" ] || { echo "$man_warnings"; fail "the manual page renders with warnings"; }
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$prefix/share/doc/cardio-risk-calc/copyright" || fail "copyright is not machine-readable"
echo "ok: install tree, desktop entry, AppStream metadata, manual page"

deb=$("$(dirname "$0")/../../packaging/make_deb.sh" "$build_dir" "$work/package")
contents=$(dpkg-deb -c "$deb")
for file in usr/bin/cardio-risk-calc "usr/share/applications/$app_id.desktop" \
            "usr/share/metainfo/$app_id.metainfo.xml" usr/share/man/man1/cardio-risk-calc.1.gz \
            usr/share/doc/cardio-risk-calc/copyright usr/share/doc/cardio-risk-calc/changelog.gz; do
    grep -q "\./$file\$" <<<"$contents" || fail "package lacks $file"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] || fail "package does not recommend qt6-wayland"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "The cardio-risk-calc authors <cardio-risk-calc@example.org>" ] ||
    fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Debian 13 renamed some libraries for 64-bit time (libqt6core6t64).
for needed in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-liberation2; do
    grep -qE "\b$needed(t64)?\b" <<<"$depends" || fail "Depends lacks $needed"
done

lintian_output=$(lintian --tag-display-limit 0 --display-info "$deb" 2>&1 | { grep -v '^running with root privileges' || true; })
echo "$lintian_output"
only_notes "$lintian_output" || fail "lintian reports errors or warnings"
# Hardening is the Release build's (the package's); the sanitizer build is
# a Debug build and has none of it.
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
hardened=no
[ "$(cache_value CMAKE_BUILD_TYPE)" = Release ] && [ "$(cache_value CARDIO_HARDEN)" = ON ] && hardened=yes
tags=(binary-has-unneeded-section unstripped-binary-or-object desktop-entry-lacks-icon-entry)
[ "$hardened" = yes ] && tags+=(hardening-no-bindnow hardening-no-pie hardening-no-fortify-functions)
for tag in "${tags[@]}"; do
    ! grep -q "$tag" <<<"$lintian_output" || fail "lintian notes $tag"
done

dpkg-deb -x "$deb" "$work/root"
# Hardened as Debian hardens. Stack-clash probes appear only in functions
# with large or variable stack frames, which the program has none of, so
# the checker can only say it found none.
if [ "$hardened" = yes ]; then
    hardening=$(hardening-check "$work/root/usr/bin/cardio-risk-calc" || true)
    echo "$hardening"
    while IFS= read -r line; do
        case "$line" in
            *": yes"*|*"Stack clash protection: unknown, no -fstack-clash-protection instructions found") ;;
            # Debian 13's checker looks for ARM's branch protection (BTI,
            # PAC); on x86 its counterpart is the control-flow line.
            *"Branch Protection: no, not found!") [ "$(uname -m)" != aarch64 ] || fail "$line" ;;
            *) fail "hardening-check: $line" ;;
        esac
    done < <(tail -n +2 <<<"$hardening")
else
    echo "not a hardened Release build: hardening not checked"
fi
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/cardio-risk-calc" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "packaged program: status $status without a display, expected 1"
echo "ok: $(basename "$deb")"
