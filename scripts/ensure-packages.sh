#!/usr/bin/env bash
# Installs the named Debian packages that are missing, and only those: when
# everything is there already, it does no package work at all.
set -euo pipefail

missing=()
for package in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    echo "error: packages missing (${missing[*]}) and not running as root" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
. "$(dirname "$0")/lib/apt.sh"
apt_get() { waiting_for_apt "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"; }
# The project's tests start the servers they need themselves, as their own
# processes on free loopback ports: an install made here starts no service
# and leaves none enabled at boot. A policy-rc.d denies every start during
# the install; one the machine has already is its owner's and is left as it
# is (but one that a stopped run of this script left behind is its own).
policy=/usr/sbin/policy-rc.d
policy_mark='# cardio-risk-calc ensure-packages.sh: no service starts during its install'
if [ ! -e "$policy" ] || grep -qxF "$policy_mark" "$policy"; then
    printf '#!/bin/sh\n%s\nexit 101\n' "$policy_mark" | "${sudo[@]}" tee "$policy" >/dev/null
    "${sudo[@]}" chmod 755 "$policy"
    trap '"${sudo[@]}" rm -f "$policy"' EXIT
    trap 'exit 130' INT TERM
fi

# What is enabled at boot: each unit deb-systemd-helper enabled, by its
# record of the links it made, and each init script's start links in the
# multi-user runlevels (those in rcS.d set the machine up, as procps and
# x11-common do: no services).
systemd_records=(/var/lib/systemd/deb-systemd-helper-enabled /var/lib/systemd/deb-systemd-user-helper-enabled)
# Either may have no folder yet (a minbase root has neither).
enabled_at_boot() {
    find "${systemd_records[@]}" -maxdepth 1 -name '*.dsh-also' 2>/dev/null || true
    { find /etc/rc[2-5].d -name 'S*' -type l 2>/dev/null || true; } | sed -E 's|.*/S[0-9]*|init.d/|'
}
# Undoes what this install enabled, as its owner's `systemctl disable`
# would: the links go, the record stays, so an upgrade keeps it disabled.
# What was enabled before is left as it was.
disable_new() { # enabled-before
    local entry unit link
    while read -r entry; do
        if [[ $entry == init.d/* ]]; then
            echo "Not enabled at boot: /etc/$entry"
            "${sudo[@]}" update-rc.d "${entry#init.d/}" disable >/dev/null 2>&1 || true
        else
            unit=${entry##*/}
            echo "Not enabled at boot: ${unit%.dsh-also}"
            while read -r link; do
                [ ! -L "$link" ] || "${sudo[@]}" rm -f "$link"
            done <"$entry"
        fi
    done < <(enabled_at_boot | LC_ALL=C sort -u | LC_ALL=C comm -13 "$1" -)
    [ ! -d /run/systemd/system ] || "${sudo[@]}" systemctl daemon-reload
}

enabled_before=$(mktemp)
enabled_at_boot | LC_ALL=C sort -u >"$enabled_before"
apt_get update -qq
status=0
apt_get install -y -qq --no-install-recommends "${missing[@]}" || status=$?
disable_new "$enabled_before"
rm -f "$enabled_before"
exit "$status"
