#!/usr/bin/env bash
# Under dark desktop themes the window's texts stay readable: the program in
# Xvfb under each theme, real X input for a NORMAL and a RISK calculation,
# and the WCAG contrast computed from the screenshot's pixels.
# Usage: dark_theme_test.sh PROGRAM (keep_shots=DIR keeps each theme's picture)
set -euo pipefail
program=$1
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
trap stop_all EXIT
start_xvfb

work=$(mktemp -d)
mkdir -p "$work/qt6ct"
cat > "$work/qt6ct/qt6ct.conf" <<CONF
[Appearance]
custom_palette=true
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
style=Fusion
CONF

contrast() {  # contrast SHOT ID WIDTH HEIGHT [DX DY]: of the text in that rectangle at widget ID
    convert "$1" -crop "$(oracle_area "${@:2}")" +repage png24:"$work/crop.png"
    node "$here/../pixels.mjs" contrast "$work/crop.png" 0 0 "$3" "$4"
}

failures=0
check() {
    local theme=$1; shift
    env "$@" "$program" &
    program_pid=$!
    local window
    window=$(find_calculator_window)
    # Each picture once its verdict is drawn: NORMAL, then RISK in red.
    press_calculate "$window"
    wait_for_ink "$window" "$(oracle_area result_label 80 20)" || { echo "FAIL: $theme: no verdict drawn"; exit 1; }
    import -window "$window" png24:"$work/normal.png"
    type_marker_4_and_calculate "$window"
    [ "$(wait_for_red_pixels "$window" "$(oracle_area result_label 80 20)")" -gt 50 ] || { echo "FAIL: $theme: no red verdict"; exit 1; }
    import -window "$window" png24:"$work/risk.png"
    [ -z "${keep_shots:-}" ] || cp "$work/risk.png" "$keep_shots/${theme//[^a-zA-Z0-9]/_}.png"
    kill "$program_pid"; wait "$program_pid" 2>/dev/null || true
    program_pid=

    local heading normal risk field button
    heading=$(contrast "$work/normal.png" main_label 600 20)
    field=$(contrast "$work/normal.png" entry1 40 20 2 2)
    button=$(contrast "$work/normal.png" calculate 60 16 4 3)
    normal=$(contrast "$work/normal.png" result_label 80 20)
    risk=$(contrast "$work/risk.png" result_label 80 20)
    echo "$theme: heading $heading, field $field, button $button, NORMAL $normal, RISK $risk"
    if ! awk -v h="$heading" -v f="$field" -v b="$button" -v n="$normal" -v r="$risk" \
        'BEGIN { exit !(h >= 4.5 && f >= 4.5 && b >= 4.5 && n >= 4.5 && r >= 3) }'; then
        echo "FAIL: $theme is not readable"
        failures=$((failures + 1))
    fi
}

check "default" env
check "GTK, Adwaita dark" QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
check "qt6ct, darker colours" QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work"
check "Adwaita-Dark style" QT_STYLE_OVERRIDE=Adwaita-Dark
rm -rf "$work"
exit "$failures"
