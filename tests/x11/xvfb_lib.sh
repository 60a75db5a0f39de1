# Shared by the scripts that run the calculator in a real X server: starts a
# private Xvfb on a free display and stops it, with the program, on exit.
. "$(dirname "${BASH_SOURCE[0]}")/../wait.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../oracle/oracle.sh"

# start_xvfb [WIDTHxHEIGHT]; the server keeps its resources (Xft.dpi, say)
# when the last client leaves.
start_xvfb() {
    local display_file screen=${1:-1600x900}
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
    xvfb_pid=$!
    wait_until test -s "$display_file" || { echo "Xvfb did not start" >&2; return 1; }
    DISPLAY=":$(cat "$display_file")"
    rm -f "$display_file"
    export DISPLAY
}

stop_all() {
    [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}

# Window id of the mapped calculator window.
find_calculator_window() {
    timeout "$patience_seconds" xdotool search --sync --onlyvisible --name '^calc$' | head -n 1
}

# Real X input: a 1 into field 4, then a click on Calculate; positions are
# multiplied by the window's scale.
type_marker_4_and_calculate() {
    local window=$1 scale=${2:-1}
    xdotool mousemove --window "$window" $(scaled "$scale" $(oracle_at entry4 15 12)) click 1
    xdotool key ctrl+a
    xdotool type 1
    press_calculate "$window" "$scale"
}

# A click on Calculate, at the window's scale.
press_calculate() {
    local window=$1 scale=${2:-1}
    xdotool mousemove --window "$window" $(scaled "$scale" $(oracle_at calculate 20 12)) click 1
}

# The numbers after the scale, multiplied by it and rounded.
scaled() {
    local scale=$1; shift
    awk -v s="$scale" 'BEGIN { for (i = 1; i < ARGC; i++) printf "%d ", ARGV[i] * s + 0.5 }' "$@"
}

# Count of red pixels (anti-aliased edges included) inside a rectangle of the window.
red_pixels() {
    local window=$1 geometry=$2 red
    red=$(oracle_colour risk)
    import -window "$window" png:- |
        convert png:- -crop "$geometry" +repage -fuzz 25% -fill black +opaque "$red" \
            -fill white -opaque "$red" -colorspace Gray -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Red pixels in the rectangle once the verdict has turned red (more than
# 50 of them), or as many as there are when the patience is spent.
wait_for_red_pixels() {
    local window=$1 geometry=$2
    wait_until more_than_50_red "$window" "$geometry" || true
    red_pixels "$window" "$geometry"
}
more_than_50_red() { [ "$(red_pixels "$1" "$2")" -gt 50 ]; }

# Waits until something is drawn inside a rectangle of the window: more
# than one colour where there was only the background.
wait_for_ink() {
    local window=$1 geometry=$2
    wait_until has_ink "$window" "$geometry"
}
has_ink() {
    [ "$(import -window "$1" png:- | convert png:- -crop "$2" +repage -format '%k' info:)" -gt 1 ]
}
