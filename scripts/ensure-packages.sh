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
# A fresh machine's daily apt jobs, or another apt sharing the package
# cache, may hold the locks for a while: wait for them instead of failing.
apt_get() {
    local log attempt
    log=$(mktemp)
    for attempt in $(seq 60); do
        if "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@" 2>&1 | tee "$log"; then
            rm -f "$log"
            return 0
        fi
        grep -q 'Could not get lock' "$log" || break
        echo "apt is busy; trying again in 10 s ($attempt)"
        sleep 10
    done
    rm -f "$log"
    return 1
}
# nginx's package starts its service once installed; the project only
# runs nginx itself, on a loopback port, so none is started here.
policy=/usr/sbin/policy-rc.d
if [[ " ${missing[*]} " == *" nginx "* ]] && [ ! -e "$policy" ]; then
    printf '#!/bin/sh\ncase "$1" in nginx) exit 101 ;; esac\nexit 0\n' | "${sudo[@]}" tee "$policy" >/dev/null
    "${sudo[@]}" chmod 755 "$policy"
    trap '"${sudo[@]}" rm -f "$policy"' EXIT
fi
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
