# The suites' shared records of what the window shows (window.tsv) and of
# the known answers (answers.tsv) and of the model's constants (model.tsv),
# whose headers say what each column holds, for the shell suites.
oracle_table=$(dirname "${BASH_SOURCE[0]}")/window.tsv
answers_table=$(dirname "${BASH_SOURCE[0]}")/answers.tsv
model_table=$(dirname "${BASH_SOURCE[0]}")/model.tsv

# oracle_at ID [DX DY]: the x and y of widget ID (for the window, its width
# and height), moved by DX and DY.
oracle_at() {
    awk -F'\t' -v id="$1" -v dx="${2:-0}" -v dy="${3:-0}" \
        '$1 == id { print $4 + dx, $5 + dy; found = 1; exit } END { exit !found }' "$oracle_table" ||
        { echo "no $1 in $oracle_table" >&2; return 1; }
}

# oracle_text ID: the text widget ID starts with, "\n" for a line break.
oracle_text() {
    awk -F'\t' -v id="$1" '$1 == id { print $6; found = 1; exit } END { exit !found }' "$oracle_table" ||
        { echo "no $1 in $oracle_table" >&2; return 1; }
}

# oracle_area ID WIDTH HEIGHT [DX DY]: the rectangle of that size at widget
# ID (moved by DX and DY), as ImageMagick's geometry WIDTHxHEIGHT+X+Y.
oracle_area() {
    local x y
    read -r x y < <(oracle_at "$1" "${4:-0}" "${5:-0}")
    echo "$2x$3+$x+$y"
}

# oracle_colour NAME: the verdict's colour NAME (normal, risk) as #rrggbb.
oracle_colour() {
    awk -F'\t' -v name="$1" '$1 == "colour" && $2 == name { print $6; found = 1; exit } END { exit !found }' \
        "$oracle_table" || { echo "no colour $1 in $oracle_table" >&2; return 1; }
}

# oracle_line MARKERS N: the text of result line N (1 to 3) after
# "Calculate" with the fields MARKERS (0001: a 1 in field 4 alone), or the
# first line's message for MARKERS "rejected".
oracle_line() {
    awk -F'\t' -v key="$1" -v n="$2" '$1 == key { print $(n + 1); found = 1; exit } END { exit !found }' \
        "$answers_table" || { echo "no $1 in $answers_table" >&2; return 1; }
}

# oracle_term NAME: the model's constant NAME (intercept, marker1 to
# marker4, threshold) as its literal, a marker's coefficient with a minus
# sign when z subtracts it.
oracle_term() {
    awk -F'\t' -v name="$1" '$1 == name { print ($3 == "subtracts" ? "-" : "") $2; found = 1; exit }
                             END { exit !found }' "$model_table" ||
        { echo "no $1 in $model_table" >&2; return 1; }
}

# oracle_marker N: marker N's row as the section "How the risk is
# calculated" shows it, from its caption: its field (xN), dbSNP number,
# gene (caption 4's Cyrillic letters as the Latin ones they look like) and
# allele, and its coefficient as z takes it (oracle_term), space-separated.
oracle_marker() {
    local caption number gene allele
    caption=$(oracle_text "caption$1") || return 1
    number=${caption%%\\n*} gene=${caption#*\\n(ген } allele=${caption##*)_}
    gene=$(sed 's/А/A/g; s/В/B/g; s/Е/E/g; s/К/K/g; s/М/M/g; s/Н/H/g; s/О/O/g; s/Р/P/g; s/С/C/g; s/Т/T/g; s/Х/X/g' \
           <<<"${gene%%)_*}")
    echo "x$1 $number $gene $allele $(oracle_term "marker$1")"
}

# oracle_sum: the sum that makes z, as that section writes it (with ASCII
# minus signs): "z = -2.6776 + 0.943 × x1 + ...".
oracle_sum() {
    local sum n term
    sum="z = $(oracle_term intercept)" || return 1
    for n in 1 2 3 4; do
        term=$(oracle_term "marker$n") || return 1
        if [[ $term = -* ]]; then sum+=" - ${term#-} × x$n"; else sum+=" + $term × x$n"; fi
    done
    echo "$sum"
}
