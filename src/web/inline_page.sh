#!/bin/sh
# Writes the page: the filled template with its style and its script put in
# place of @STYLE@ and @SCRIPT@, the loader as the inert text of a template
# in place of @LOADER@ (the script runs it later, as a script of its own),
# the head's links in place of @HEAD@, the licences' footer in place of
# @FOOTER@, and a Content-Security-Policy in place of @CSP@ that runs only
# this style, this script and this loader (each by its SHA-256) and the
# module.
# The script's @ANSWERS@ becomes the ANSWERS file's array, the loader's
# @MODULE@ the compressed module in base64 (the one-file page) or nothing,
# and the style ends with the ANSWER_STYLE file's rules.
#   inline_page.sh file PAGE STYLE SCRIPT LOADER ANSWERS ANSWER_STYLE MODULE_GZ FAVICON_PNG LICENCES OUTPUT
#     the one-file page: loads nothing; its icon, its module (gzip, base64)
#     and its licences inside it
#   inline_page.sh site PAGE STYLE SCRIPT LOADER ANSWERS ANSWER_STYLE OUTPUT
#     the hosted page: its module, licences, manifest, icons and service
#     worker are files of its own folder
set -eu
variant=$1 page=$2 style=$3 script=$4 loader=$5 answers=$6 answer_style=$7
case $variant in
    file) module=$8 favicon=$9 licences=${10} output=${11} ;;
    site) output=$8 ;;
    *) echo "inline_page.sh: unknown variant $variant" >&2; exit 2 ;;
esac
[ -s "$answers" ] || { echo "inline_page.sh: $answers is empty" >&2; exit 1; }
work=$output.parts
rm -rf "$work" && mkdir -p "$work"

if [ "$variant" = file ]; then
    base64 -w 0 "$module" > "$work/module.base64"
else
    : > "$work/module.base64"
fi
# Text put into markup: &, < and > as character references.
escape_html() {
    sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' "$1"
}

# The comments stay in the sources: the page carries the code without them
# and without indentation (whole-line comments only; the sources keep no
# comment markers inside strings).
code() {
    awk -v module_file="$work/module.base64" -v answers_file="$answers" '
        function put(line, marker, text,    at) {
            at = index(line, marker)
            return at ? substr(line, 1, at - 1) text substr(line, at + length(marker)) : line
        }
        BEGIN { getline module < module_file; close(module_file)
                getline answers < answers_file; close(answers_file) }
        /^[ \t]*\/\// { next }
        { sub(/^[ \t]+/, ""); print put(put($0, "@MODULE@", module), "@ANSWERS@", answers) }
    ' "$1"
}
code "$script" > "$work/script.js"
code "$loader" > "$work/loader.js"
# In the template the loader is text: its markup characters are escaped,
# and its text content is the loader itself, whose hash the policy names.
{ printf '<template id="loader">\n'
  escape_html "$work/loader.js"
  printf '</template>\n'; } > "$work/loader.html"
cat "$style" "$answer_style" | perl -0777 -pe 's{/\*.*?\*/}{}gs; s/^[ \t]+//mg; s/\n{2,}/\n/g' > "$work/style.css"
style=$work/style.css

if [ "$variant" = file ]; then
    printf '<link rel="icon" type="image/png" href="data:image/png;base64,%s">\n' \
        "$(base64 -w 0 "$favicon")" > "$work/head.html"
    { printf '<footer><a href="#licences">Licences</a>\n<pre id="licences">\n'
      escape_html "$licences"
      printf '</pre></footer>\n'; } > "$work/footer.html"
    sources="img-src data:"
else
    cat > "$work/head.html" <<'LINKS'
<link rel="manifest" href="manifest.webmanifest">
<link rel="icon" type="image/png" sizes="32x32" href="icon-32.png">
<link rel="apple-touch-icon" href="icon-192.png">
LINKS
    printf '<footer><a href="licences.txt">Licences</a></footer>\n' > "$work/footer.html"
    # connect-src: the script fetches its module from the same folder.
    sources="img-src 'self'; manifest-src 'self'; worker-src 'self'; connect-src 'self'"
fi

# The hash covers the element's whole text: the template puts a line feed
# after the start tag.
csp_hash() {
    { printf '\n'; awk '{ print }' "$1"; } | sha256sum | cut -c1-64 | tr a-f A-F | basenc --base16 -d | base64 -w 0
}
csp="default-src 'none'; script-src 'sha256-$(csp_hash "$work/script.js")' 'sha256-$(csp_hash "$work/loader.js")'"
csp="$csp 'wasm-unsafe-eval'"
csp="$csp; style-src 'sha256-$(csp_hash "$style")'; $sources; base-uri 'none'; form-action 'none'"

awk -v style="$style" -v script="$work/script.js" -v loader="$work/loader.html" -v head="$work/head.html" \
    -v footer="$work/footer.html" -v csp="$csp" '
    function copy(file,    line) {
        while ((getline line < file) > 0)
            print line
        close(file)
    }
    $0 == "@STYLE@" { copy(style); next }
    $0 == "@SCRIPT@" { copy(script); next }
    $0 == "@LOADER@" { copy(loader); next }
    $0 == "@HEAD@" { copy(head); next }
    $0 == "@FOOTER@" { copy(footer); next }
    { if (index($0, "@CSP@")) sub(/@CSP@/, csp); print }
' "$page" > "$work/page.html"
chmod 644 "$work/page.html"  # whatever the builder's umask
mv "$work/page.html" "$output"
rm -rf "$work"
