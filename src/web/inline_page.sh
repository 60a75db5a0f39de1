#!/bin/sh
# Writes the one-file page: the template with its style, its script and the
# WebAssembly module (base64) put in place of @STYLE@, @SCRIPT@ and @MODULE@.
# Usage: inline_page.sh TEMPLATE STYLE SCRIPT MODULE OUTPUT
set -eu
template=$1 style=$2 script=$3 module=$4 output=$5
base64 -w 0 "$module" > "$output.base64"
awk -v style="$style" -v script="$script" -v module_file="$output.base64" '
    BEGIN { getline module < module_file; close(module_file) }
    function copy(file,    line) {
        while ((getline line < file) > 0) {
            if (index(line, "@MODULE@"))
                sub(/@MODULE@/, module, line)
            print line
        }
        close(file)
    }
    $0 == "@STYLE@" { copy(style); next }
    $0 == "@SCRIPT@" { copy(script); next }
    { print }
' "$template" > "$output.tmp"
rm -f "$output.base64"
chmod 644 "$output.tmp"  # whatever the builder's umask
mv "$output.tmp" "$output"
