#!/usr/bin/env bash
# The section "How the risk is calculated" as the build writes it from the
# core's constants (packaging/model_section.txt): in the manual page, as
# man renders it, the model's constants with their literals' digits
# (tests/oracle/model.tsv) and each marker as its caption names it
# (window.tsv); worked by hand from that table, a 1 in field 4 alone gives
# the program's answer (answers.tsv) to the digits the table shows; the
# AppStream description's shorter form has the same sum and threshold; and
# the README's copy is the one the build writes.
# Usage: model_section_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/fail.sh"
. "$here/../oracle/oracle.sh"
generated=$build_dir/packaging
heading="How the risk is calculated"

readme=$(awk -v heading="## $heading" '/^## / { inside = ($0 == heading) } inside' "$source_dir/README.md")
[ -n "$readme" ] || fail "README.md has no section \"## $heading\""
diff -u "$generated/model_section.md" <(printf '%s\n' "$readme") ||
    fail "README.md's \"$heading\" is not what the build writes: copy $generated/model_section.md into it"

# The text as one line of single spaces, with the minus signs as ASCII's.
flat() { sed 's/−/-/g' | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }

manual=$generated/cardio-risk-calc.1
# Its first line asks man to run tbl, as man then does.
[ "$(head -1 "$manual")" = "'\\\" t" ] || fail "the manual page's first line does not ask for tbl"
rendered=$(groff -t -man -Tutf8 -P-cbou -ww "$manual" 2>&1)
section=$(awk -v heading="${heading^^}" '/^[^ ]/ { inside = ($0 == heading) } inside' <<<"$rendered" | tail -n +2)
[ -n "$section" ] || fail "the manual page has no section ${heading^^}"
rows=$(sed -E 's/−/-/g; s/^ +//; s/ +/ /g' <<<"$section")

# Each marker's row, as its caption names it.
for n in 1 2 3 4; do
    row=$(oracle_marker "$n")
    grep -qxF "$row" <<<"$rows" || { echo "$section"; fail "the manual page has no row \"$row\""; }
done
grep -qxF "intercept $(oracle_term intercept)" <<<"$rows" ||
    { echo "$section"; fail "the manual page has no row \"intercept $(oracle_term intercept)\""; }
text=$(flat <<<"$section")
threshold="p ≥ $(oracle_term threshold)"
sum=$(oracle_sum)
for expected in "$sum" "p = 1 / (1 + e^(-z))" "$threshold"; do
    grep -qF -- "$expected" <<<"$text" || { echo "$text"; fail "the manual page does not say \"$expected\""; }
done

# By hand from the table: a 1 in field 4 alone, to as many decimals as
# the table's numbers have.
read -r intercept < <(sed -n 's/^intercept //p' <<<"$rows")
read -r _ _ _ _ coefficient < <(grep '^x4 ' <<<"$rows")
shown_threshold=$(grep -oE 'p ≥ [0-9.]+' <<<"$text" | cut -d' ' -f3)
decimals=$(tr ' ' '\n' <<<"$intercept $coefficient $(awk '$1 ~ /^x[1-4]$/ { print $5 }' <<<"$rows")" |
           awk -F. '{ if (length($2) > most) most = length($2) } END { print most }')
by_hand=$(awk -v b="$intercept" -v c="$coefficient" -v t="$shown_threshold" -v d="$decimals" 'BEGIN {
    z = b + c; p = 1 / (1 + exp(-z)); printf "%.*f %.*f %s\n", d, z, d, p, (p >= t ? "RISK" : "NORMAL") }')
program=$(awk -v z="$(oracle_line 0001 1)" -v p="$(oracle_line 0001 2)" -v v="$(oracle_line 0001 3)" \
              -v d="$decimals" 'BEGIN { sub(/^Z: /, "", z); sub(/^P: /, "", p); printf "%.*f %.*f %s\n", d, z, d, p, v }')
[ "$by_hand" = "0.3533 0.5874 RISK" ] || fail "by hand from the manual page's table, field 4 alone gives $by_hand"
[ "$by_hand" = "$program" ] || fail "by hand $by_hand, the program $program"

# The AppStream description's own paragraphs, in English.
metainfo=$(awk '/<p>/ { inside = 1; next } /<\/p>/ { inside = 0 } inside' "$generated/"*.metainfo.xml | flat)
for expected in "$sum" "$threshold"; do
    grep -qF -- "$expected" <<<"$metainfo" || { echo "$metainfo"; fail "the AppStream description does not say \"$expected\""; }
done
echo "ok: \"$heading\" in the manual page, the AppStream description and the README: the model's" \
     "constants, the markers' captions, and field 4 alone by hand: $by_hand, as the program answers"
