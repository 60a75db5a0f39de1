#!/usr/bin/env bash
# Draws the README's picture of the icon from the sizes the build renders
# (cmake/icon.cmake, in BUILD/packaging/icons/): the icon at 16, 48 and 256
# pixels, and the 16-pixel one enlarged eight times, pixel for pixel, on a
# light and on a dark panel.
#
#   scripts/icon-picture.sh BUILD OUTPUT.png
set -euo pipefail
icons=$1/packaging/icons
output=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
icon() { echo "$icons/$1x$1/"*.png; }

panel() { # background output
    convert -size 700x300 "xc:$1" \
        "$(icon 16)" -geometry +20+142 -composite \
        "$(icon 48)" -geometry +60+126 -composite \
        "$(icon 256)" -geometry +140+22 -composite \
        \( "$(icon 16)" -filter point -resize 800% \) -geometry +450+20 -composite "$2"
}
panel '#ffffff' "$work/light.png"
panel '#202124' "$work/dark.png"
# No time stamps or other chunks of the moment: the same icons, the same bytes.
convert "$work/light.png" "$work/dark.png" -append -strip -define png:exclude-chunks=date,time "$output"
echo "wrote $output"
