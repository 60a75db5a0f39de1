# Shared by the scripts that run the calculator in a real X server: a
# private Xvfb (start_xvfb [WIDTHxHEIGHT], scripts/lib/xvfb.sh), stopped
# with the program on exit.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../oracle/oracle.sh"

stop_all() {
    [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null
    stop_xvfb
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
no_red_pixels() { [ "$(red_pixels "$1" "$2")" -eq 0 ]; }

# Waits until something is drawn inside a rectangle of the window: more
# than one colour where there was only the background.
wait_for_ink() {
    local window=$1 geometry=$2
    wait_until has_ink "$window" "$geometry"
}
has_ink() {
    [ "$(import -window "$1" png:- | convert png:- -crop "$2" +repage -format '%k' info:)" -gt 1 ]
}
