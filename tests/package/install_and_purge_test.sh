#!/usr/bin/env bash
# The packages in DEBS installed with apt as a user installs them, the
# program started without a display (its one message, status 1) and under
# Xvfb (its window, titled calc), then purged: the files that no package
# owns and that were not there before the install are what the purge left
# behind, and there must be none. It changes the system it runs on, so
# scripts/test-debian.sh runs it, as root, in an untouched copy of a fresh
# Debian root, from the release tarball's tree in that root's /tmp (which
# the comparison leaves aside).
#   install_and_purge_test.sh DEBS
set -euo pipefail
debs=$(realpath "$1")
. "$(dirname "$0")/../../scripts/lib/xvfb.sh"
. "$(dirname "$0")/../../scripts/lib/fail.sh"
. "$(dirname "$0")/../../scripts/lib/apt.sh"
export DEBIAN_FRONTEND=noninteractive
lists=$(mktemp -d)

# Every file but those of the running system, the caches and the package
# manager's own records.
files() {
    find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
        -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log \) -prune \
        -o -print | LC_ALL=C sort
}
packages() { dpkg-query -W -f '${Package}\n' | LC_ALL=C sort; }

apt_get() { waiting_for_apt apt-get -qq "$@" >/dev/null; }
apt_get update
apt_get install -y --no-install-recommends xvfb x11-utils
files >"$lists/files-before"
packages >"$lists/packages-before"

apt_get install -y --no-install-recommends "$debs"/*.deb
echo "installed: $(dpkg-query -W -f '${Package} ${Version}, ' cardio-risk-calc cardio-risk-calc-web)"
status=0
cardio-risk-calc 2>"$lists/message" || status=$?
echo "started without a display: status $status: $(cat "$lists/message")"
[ "$status" = 1 ] || fail "not status 1 without a display"

start_xvfb || fail "Xvfb did not start"
cardio-risk-calc & pid=$!
calc_mapped() { xwininfo -root -tree | grep -q '"calc"'; }
wait_until calc_mapped || true
window=$(xwininfo -root -tree | grep '"calc"' || true)
kill "$pid"; wait "$pid" 2>/dev/null || true
stop_xvfb
[ -n "$window" ] || fail "no window titled calc under Xvfb"
sed 's/^ */started under Xvfb: window /' <<<"$window"

apt_get purge -y --autoremove cardio-risk-calc cardio-risk-calc-web
files >"$lists/files-after"
# What apt keeps because another package now needs it is not ours.
kept=$(packages | comm -13 "$lists/packages-before" - | paste -sd ' ')
[ -z "$kept" ] || echo "kept by apt, as other packages now depend on them: $kept"
left=$(comm -13 "$lists/files-before" "$lists/files-after" | while read -r path; do
    dpkg -S "$path" >/dev/null 2>&1 || echo "$path"; done)
rm -rf "$lists"
echo "left behind after the purge, owned by no package: ${left:-nothing}"
[ -z "$left" ] || fail "the purge left files behind"
