#!/usr/bin/env bash
# What `cmake --install` delivers: the program, a valid desktop entry,
# AppStream metadata, icons, a manual page and the licence, each saying
# what the project says of itself. (The Debian packages are checked as
# Debian checks them: scripts/test-debian.sh.)
# Usage: install_test.sh BUILD_DIR APP_ID
set -euo pipefail
build_dir=$1 app_id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../../scripts/lib/fail.sh"

# Nothing but informational lines ("I:", "N:", "P:") from a checker.
only_notes() {
    ! grep -E '^(E|W): ' <<<"$1"
}

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
prefix=$work/prefix
[ -x "$prefix/bin/cardio-risk-calc" ] || fail "bin/cardio-risk-calc not installed"
for file in "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
            share/man/man1/cardio-risk-calc.1.gz share/doc/cardio-risk-calc/LICENSE; do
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

appstream=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) || { echo "$appstream"; fail "AppStream metadata"; }
echo "$appstream"
only_notes "$appstream" || fail "appstreamcli validate-tree warns"
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
for element in '<name xml:lang="ru">' '<summary xml:lang="ru">' '<p xml:lang="ru">' \
               '<launchable type="desktop-id">'"$app_id"'.desktop</launchable>' \
               '<project_license>MIT</project_license>' '<content_rating' '<developer id=' \
               "<icon type=\"stock\">$app_id</icon>"; do
    grep -qF "$element" "$metainfo" || fail "AppStream metadata lacks $element"
done
man_warnings=$(zcat "$prefix/share/man/man1/cardio-risk-calc.1.gz" | groff -t -man -ww -z 2>&1)
[ -z "$man_warnings" ] || { echo "$man_warnings"; fail "the manual page renders with warnings"; }
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION)
summary=$(cache_value CMAKE_PROJECT_DESCRIPTION)
zcat "$prefix/share/man/man1/cardio-risk-calc.1.gz" | grep -qF "cardio-risk-calc \\- $summary" || fail "manual page's name line"
zcat "$prefix/share/man/man1/cardio-risk-calc.1.gz" | grep -qF "\"cardio-risk-calc $version\"" || fail "manual page's version"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "AppStream release version"
grep -qiF "<summary>$summary</summary>" "$metainfo" || fail "AppStream summary"
grep -qixF "Comment=$summary" "$desktop" || fail "desktop entry's comment"
echo "ok: install tree, desktop entry, AppStream metadata, manual page, version $version"

