#!/usr/bin/env bash
# debian/ says what the project says of itself: the upstream version in
# debian/changelog is the CMake project's, so is the home page (and every
# upstream address is under it), and each
# package's synopsis and description begin with the project's summary and
# packaging/description.txt.
# Skipped (77) in a tree without debian/, such as the release tarball.
# Usage: debian_metadata_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$2
. "$(dirname "$0")/../../scripts/lib/fail.sh"
[ -d "$source_dir/debian" ] || { echo "SKIPPED: no debian/ here"; exit 77; }
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION)
summary=$(cache_value CMAKE_PROJECT_DESCRIPTION)

homepage=$(cache_value CMAKE_PROJECT_HOMEPAGE_URL)
[ "$(sed -n 's/^Homepage: //p' "$source_dir/debian/control")" = "$homepage" ] ||
    fail "debian/control's Homepage is not the project's $homepage"
# Every other address of the project in debian/ is under its home page.
while read -r file address; do
    [[ $address == "$homepage" || $address == "$homepage"[/.]* ]] || fail "${file#"$source_dir"/}: $address is not under the project's $homepage"
done < <(grep -oHE 'https?://[^ ]+' "$source_dir/debian/upstream/metadata" "$source_dir/debian/watch" | sed 's/:/ /'
         sed -n "s|^Source: |$source_dir/debian/copyright |p" "$source_dir/debian/copyright")

debian_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
upstream_version=${debian_version#*:}
upstream_version=${upstream_version%-*}
[ "$upstream_version" = "$version" ] ||
    fail "debian/changelog has upstream version $upstream_version, the project $version"

# A package's Description field: the synopsis, then the long description
# with its paragraphs each on one line.
description_of() { # package
    awk -v package="$1" '
        /^Package:/ { mine = ($2 == package) }
        mine && /^Description:/ { sub(/^Description: */, ""); print; body = 1; next }
        mine && body && /^ / { line = substr($0, 2); if (line == ".") { print paragraph; paragraph = "" }
                               else paragraph = paragraph (paragraph == "" ? "" : " ") line; next }
        body { if (paragraph != "") print paragraph; body = 0; paragraph = "" }
        END { if (paragraph != "") print paragraph }' "$source_dir/debian/control"
}
upstream_paragraphs=$(awk 'NF { paragraph = paragraph (paragraph == "" ? "" : " ") $0; next }
                          paragraph != "" { print paragraph; paragraph = "" }
                          END { if (paragraph != "") print paragraph }' "$source_dir/packaging/description.txt" |
                      tr -s ' ')
count=$(wc -l <<<"$upstream_paragraphs")
for package_and_synopsis in "cardio-risk-calc|$summary" "cardio-risk-calc-web|$summary (web edition)"; do
    package=${package_and_synopsis%%|*} synopsis=${package_and_synopsis#*|}
    description=$(description_of "$package")
    [ "$(head -1 <<<"$description")" = "$synopsis" ] ||
        fail "$package: synopsis '$(head -1 <<<"$description")', expected '$synopsis'"
    [ "$(sed -n "2,$((count + 1))p" <<<"$description" | tr -s ' ')" = "$upstream_paragraphs" ] ||
        fail "$package: the description does not begin with packaging/description.txt"
done
echo "ok: version $version, summary and description as the project's"
