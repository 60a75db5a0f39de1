#!/usr/bin/env bash
# Every object the linker puts into the page's WebAssembly module has its
# notice in the one-file page and in the site's licences.txt, which the
# hosted page links to. The objects are read from the link itself (the
# linker's map of the module: only what is left after unused code is
# dropped). An object from a Debian package needs its package and its own
# name, such as "libc.a(memcmp.o)", in the notices; the project's own
# objects need its MIT licence.
# Usage: licences_test.sh BUILD_WEB_DIR
set -euo pipefail
build=$(realpath "$1")
page=$build/cardio-risk-calc.html
site=$build/site
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../../scripts/lib/fail.sh"

# The module's own link command, again, with the linker's map.
cd "$build/src/web"
link=$(cat CMakeFiles/calculator_module.dir/link.txt)
# shellcheck disable=SC2086
${link/-o calculator_module.wasm/-o $work/module.wasm -Wl,--Map=$work/map}
cmp -s "$work/module.wasm" calculator_module.wasm || fail "linking again gave another module"

# The map's input files start in its "In" column ("file:(section)");
# deeper lines name the symbols, shallower ones the output's sections.
inputs=$(awk '
    NR == 1 { column = index($0, " In ") + 1; next }
    substr($0, column - 1, 2) ~ /^ [^ ]/ {
        input = substr($0, column); sub(/:\(.*$/, "", input)
        if (input != "<internal>") print input
    }' "$work/map" | sort -u)
[ -n "$inputs" ] || fail "the linker's map names no input"

own_notice='Copyright (c) 2026 The cardio-risk-calc authors'
declare -A notices=()
for input in $inputs; do
    case $input in
        /*) file=${input%%(*}
            package=$(dpkg -S "$(realpath "$file")" 2>/dev/null | head -1 | cut -d: -f1) ||
                fail "$input: no Debian package owns it"
            notices["$package: ${input##*/}"]="Debian package: $package"$'\n'"${input##*/}" ;;
        *) notices[cardio-risk-calc]=$own_notice ;;
    esac
done

grep -q 'href="licences.txt"' "$site/index.html" || fail "the hosted page does not link to licences.txt"
grep -q 'href="#licences"' "$page" || fail "the one-file page does not link to its licences"
while read -r object; do
    while IFS= read -r line; do
        grep -qF "$line" "$page" || fail "$object: no \"$line\" in the one-file page"
        grep -qF "$line" "$site/licences.txt" || fail "$object: no \"$line\" in the site's licences.txt"
    done <<<"${notices[$object]}"
    echo "ok: $object: its notice is in the page and in licences.txt"
done < <(printf '%s\n' "${!notices[@]}" | sort)
echo "PASS: ${#notices[@]} sources of code in the module (the project, and each object from a package), each with its notice"
