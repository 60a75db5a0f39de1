#!/bin/sh
# Writes SITE/sw.js from the worker's template: the list of the site's
# files to keep, and the build's name, a hash of those files, so that any
# change to the site gives a new worker and a new cache. Run again after a
# file of the site has changed. Usage: write_worker.sh TEMPLATE SITE
set -eu
template=$1 site=$2
files=$(cd "$site" && find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort)
hash=$(cd "$site" && for file in $files; do printf '%s\n' "$file"; cat "$file"; done | sha256sum | cut -c1-16)
list=$(printf '%s\n' "./" $files | awk '{ printf "%s\"%s\"", (NR > 1 ? ", " : "["), $0 } END { print "]" }')
sed -e "s|@BUILD_HASH@|$hash|" -e "s|@FILES@|$list|" "$template" > "$site/sw.js.tmp"
chmod 644 "$site/sw.js.tmp"
mv "$site/sw.js.tmp" "$site/sw.js"
