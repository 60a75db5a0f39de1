#!/usr/bin/env bash
# The upstream release: `make dist` twice gives the same bytes; the tarball
# holds the committed tree but debian/, and nothing generated or prebuilt;
# and the tarball's and the web build's SHA256SUMS's signatures, made with
# a throwaway key created here, verify with gpgv and fail on a changed byte.
# Usage: release_test.sh SOURCE_DIR   (the web build in SOURCE_DIR/build-web)
set -euo pipefail
repo=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../../scripts/lib/fail.sh"

first=$("$repo/scripts/make-dist.sh" "$work/first" 2>/dev/null)
second=$("$repo/scripts/make-dist.sh" "$work/second" 2>/dev/null)
cmp "$first" "$second" || fail "two runs of make dist differ"
echo "ok: $(basename "$first"), twice the same: $(sha256sum <"$first" | cut -d' ' -f1)"

listing=$(tar -tJf "$first")
prefix=$(basename "$first" .tar.xz)/
committed=$(git -C "$repo" ls-tree -r --name-only HEAD | grep -v '^debian/' | LC_ALL=C sort)
[ "$(sed -n "s|^$prefix||p" <<<"$listing" | grep -v '/$' | grep -v '^$' | LC_ALL=C sort)" = "$committed" ] ||
    fail "the tarball is not the committed tree without debian/"
# Generated or prebuilt: a module, a minified script, the icon's rendered
# sizes (the build makes them; the README's pictures in docs/ are no such).
prebuilt=$(grep -E '(^|/)debian/|\.wasm(\.gz)?$|\.min\.js$|^[^/]+/packaging/icons/.*\.png$|(^|/)icon-[0-9]+\.png$' \
           <<<"$listing" || true)
[ -z "$prebuilt" ] || fail "generated or Debian's files in the tarball: $prebuilt"
echo "ok: the committed tree without debian/, $(grep -vc '/$' <<<"$listing") files, nothing prebuilt"

# A throwaway key in a keyring of its own; only its public half is given
# to gpgv.
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key 'Release test <release-test@example.invalid>' ed25519 sign 1d
key=$(gpg --batch --with-colons --list-keys release-test@example.invalid | awk -F: '/^fpr:/ { print $10; exit }')
gpg --batch --export "$key" >"$work/signer.gpg"
"$repo/scripts/make-dist.sh" "$work/signed" "$key" >/dev/null 2>&1
"$repo/scripts/sign.sh" "$repo/build-web/SHA256SUMS" "$key" >/dev/null
trap 'gpgconf --kill gpg-agent; rm -rf "$work" "$repo/build-web/SHA256SUMS.asc"' EXIT
for signed in "$work/signed/$(basename "$first")" "$repo/build-web/SHA256SUMS"; do
    gpgv --keyring "$work/signer.gpg" "$signed.asc" "$signed" 2>&1 || fail "$(basename "$signed"): the signature does not verify"
    cp "$signed" "$work/changed"
    printf '\n' >>"$work/changed"
    ! gpgv --keyring "$work/signer.gpg" "$signed.asc" "$work/changed" 2>/dev/null ||
        fail "$(basename "$signed"): a changed copy still verifies"
    echo "ok: $(basename "$signed").asc verifies with gpgv, and fails on a changed copy"
done
