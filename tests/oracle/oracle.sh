# The suites' shared record of what the window shows (window.tsv, whose
# header says what each column holds), for the shell suites.
oracle_table=$(dirname "${BASH_SOURCE[0]}")/window.tsv

# oracle_at ID [DX DY]: the x and y of widget ID (for the window, its width
# and height), moved by DX and DY.
oracle_at() {
    awk -F'\t' -v id="$1" -v dx="${2:-0}" -v dy="${3:-0}" \
        '$1 == id { print $4 + dx, $5 + dy; found = 1; exit } END { exit !found }' "$oracle_table" ||
        { echo "no $1 in $oracle_table" >&2; return 1; }
}

# oracle_area ID WIDTH HEIGHT [DX DY]: the rectangle of that size at widget
# ID (moved by DX and DY), as ImageMagick's geometry WIDTHxHEIGHT+X+Y.
oracle_area() {
    local x y
    read -r x y < <(oracle_at "$1" "${4:-0}" "${5:-0}")
    echo "$2x$3+$x+$y"
}
