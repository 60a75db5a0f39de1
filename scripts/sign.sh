#!/usr/bin/env bash
# Writes FILE.asc, the detached, ASCII-armoured signature of FILE by the
# GnuPG key KEY (a fingerprint), from the signer's own keyring (GNUPGHOME).
# No key ever lives in the repository.
#   scripts/sign.sh FILE KEY
set -euo pipefail
file=$1 key=$2
gpg --batch --yes --local-user "$key" --armor --detach-sign --output "$file.asc" "$file"
echo "$file.asc"
