#!/usr/bin/env bash
# The texts that tell packaging/description.txt again in other words, the
# Russian AppStream description and the README's "What it computes", name
# every figure it names: its numbers, marker numbers and words in
# capitals (a decimal point may be a comma in Russian).
# Usage: description_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
description=$source_dir/packaging/description.txt
status=0

russian=$(awk '/<p xml:lang="ru">/ { inside = 1; next } /<\/p>/ { inside = 0 } inside' \
    "$source_dir/packaging/app.metainfo.xml.in")
readme=$(awk '/^## / { inside = ($0 == "## What it computes"); next } inside' "$source_dir/README.md")

facts=$(grep -oE '[A-Za-z0-9.-]*([0-9]|[A-Z]{2})[A-Za-z0-9.-]*' "$description" | sed 's/\.$//' | sort -u)
[ -n "$facts" ] || { echo "FAIL: no figures found in $description"; exit 1; }
for where in russian readme; do
    for fact in $facts; do
        pattern=$(sed 's/\./[.,]/g' <<<"$fact")
        grep -qE -- "(^|[^A-Za-z0-9])$pattern([^A-Za-z0-9]|$)" <<<"${!where}" ||
            { echo "FAIL: the $where description does not name $fact"; status=1; }
    done
done
[ "$status" -ne 0 ] || echo "ok: the Russian description and the README name $(wc -w <<<"$facts") figures of $description"
exit "$status"
