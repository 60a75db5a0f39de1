#!/bin/sh
# Writes the one-file page: the filled template with its style, its script
# and the WebAssembly module (base64) put in place of @STYLE@, @SCRIPT@ and
# @MODULE@, and a Content-Security-Policy in place of @CSP@ that lets the
# page load nothing and run only this style, this script (both by their
# SHA-256) and the module.
# Usage: inline_page.sh PAGE STYLE SCRIPT MODULE OUTPUT
set -eu
page=$1 style=$2 script=$3 module=$4 output=$5
work=$output.parts
rm -rf "$work" && mkdir -p "$work"

base64 -w 0 "$module" > "$work/module.base64"
awk -v module_file="$work/module.base64" '
    BEGIN { getline module < module_file; close(module_file) }
    { if (index($0, "@MODULE@")) sub(/@MODULE@/, module); print }
' "$script" > "$work/script.js"

# The hash covers the element's whole text: the template puts a line feed
# after the start tag.
csp_hash() {
    { printf '\n'; awk '{ print }' "$1"; } | sha256sum | cut -c1-64 | tr a-f A-F | basenc --base16 -d | base64 -w 0
}
csp="default-src 'none'; script-src 'sha256-$(csp_hash "$work/script.js")' 'wasm-unsafe-eval'"
csp="$csp; style-src 'sha256-$(csp_hash "$style")'; base-uri 'none'; form-action 'none'"

awk -v style="$style" -v script="$work/script.js" -v csp="$csp" '
    function copy(file,    line) {
        while ((getline line < file) > 0)
            print line
        close(file)
    }
    $0 == "@STYLE@" { copy(style); next }
    $0 == "@SCRIPT@" { copy(script); next }
    { if (index($0, "@CSP@")) sub(/@CSP@/, csp); print }
' "$page" > "$work/page.html"
chmod 644 "$work/page.html"  # whatever the builder's umask
mv "$work/page.html" "$output"
rm -rf "$work"
