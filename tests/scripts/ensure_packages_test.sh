#!/usr/bin/env bash
# scripts/ensure-packages.sh installs services without starting them or
# enabling them at boot, dependencies' as well as the named packages', and
# leaves alone what the machine's owner had: a unit enabled before, their
# own policy-rc.d. It runs on a throwaway copy of this machine: an overlay
# on its root, in a mount namespace of its own, which goes with the test; the
# packages, each with a systemd unit and an init script whose maintainer
# scripts enable and start them as debhelper's do, come from a local
# archive made here (no network).
# Usage: ensure_packages_test.sh (needs root; skipped, status 77, without)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
. "$repo/scripts/lib/fail.sh"

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: needs root, to install packages into an overlay of /"
    exit 77
fi
# Its mounts stand in /dev/shm, made private in the test's namespace, so
# that none reaches the machine's even where / is shared, or is no mount
# point at all (in a chroot, which unshare cannot make private).
if ! mountpoint -q /dev/shm; then
    echo "SKIPPED: /dev/shm is no mount point to keep the test's mounts in"
    exit 77
fi

# A package NAME whose postinst enables and starts its service; DEPENDS
# names another. Its init script, when it starts, leaves a mark.
make_package() { # archive name [depends]
    local dir=$1/$2
    mkdir -p "$dir/DEBIAN" "$dir/lib/systemd/system" "$dir/etc/init.d"
    printf '%s\n' "Package: $2" "Version: 1.0" "Architecture: all" "Maintainer: Test <test@example.org>" \
        ${3:+"Depends: $3"} "Description: a service for ensure-packages' test" >"$dir/DEBIAN/control"
    printf '%s\n' '[Unit]' "Description=$2" '[Service]' 'ExecStart=/bin/true' '[Install]' \
        'WantedBy=multi-user.target' >"$dir/lib/systemd/system/$2.service"
    cat >"$dir/etc/init.d/$2" <<EOF
#!/bin/sh
### BEGIN INIT INFO
# Provides:          $2
# Required-Start:
# Required-Stop:
# Default-Start:     2 3 4 5
# Default-Stop:      0 1 6
# Short-Description: $2
### END INIT INFO
[ "\$1" != start ] || { mkdir -p /var/lib/ensure-test; touch /var/lib/ensure-test/$2.started; }
exit 0
EOF
    cat >"$dir/DEBIAN/postinst" <<EOF
#!/bin/sh
set -e
if [ "\$1" = configure ]; then
    deb-systemd-helper unmask $2.service >/dev/null || true
    if deb-systemd-helper --quiet was-enabled $2.service; then
        deb-systemd-helper enable $2.service >/dev/null || true
    else
        deb-systemd-helper update-state $2.service >/dev/null || true
    fi
    update-rc.d $2 defaults >/dev/null
    # invoke-rc.d cannot start anything in a chroot, which has no
    # runlevel: its own rule decides here, a start unless policy-rc.d
    # denies it (101), as invoke-rc.d and deb-systemd-invoke ask it.
    policy=0
    [ ! -x /usr/sbin/policy-rc.d ] || /usr/sbin/policy-rc.d $2 start || policy=\$?
    [ "\$policy" = 101 ] || /etc/init.d/$2 start
fi
EOF
    chmod 755 "$dir/DEBIAN/postinst" "$dir/etc/init.d/$2"
    dpkg-deb --root-owner-group --build "$dir" "$1/$2.deb" >/dev/null
    rm -rf "$dir"
}

if [ "${1:-}" != --inside ]; then
    work=$(mktemp -d /dev/shm/ensure-packages-test.XXXXXX)
    trap 'rm -rf --one-file-system "$work"' EXIT
    mkdir -p "$work/archive" "$work/lists/partial" "$work/no-parts"
    make_package "$work/archive" ensure-test-owners
    make_package "$work/archive" ensure-test-dependency
    make_package "$work/archive" ensure-test-named ensure-test-dependency
    make_package "$work/archive" ensure-test-beside-policy
    (cd "$work/archive" && dpkg-scanpackages . /dev/null >Packages 2>/dev/null)
    echo "deb [trusted=yes] file:$work/archive ./" >"$work/sources.list"
    printf '%s\n' "Dir::Etc::sourcelist \"$work/sources.list\";" "Dir::Etc::sourceparts \"$work/no-parts\";" \
        "Dir::State::lists \"$work/lists\";" >"$work/apt.conf"
    unshare --mount --propagation unchanged -- "$0" --inside "$work"
    exit
fi

# In the test's own mount namespace: the overlay, and a shell in it.
work=$2
mount --make-rprivate /dev/shm
merged=$work/merged
mkdir -p "$work/layers" "$merged"
# The layers on a file system of their own, apart from the root below them.
mount -t tmpfs tmpfs "$work/layers"
mkdir -p "$work/layers/upper" "$work/layers/work"
mount -t overlay overlay -o "lowerdir=/,upperdir=$work/layers/upper,workdir=$work/layers/work" "$merged"
for dir in /proc /dev "$repo" "$work"; do
    mkdir -p "$merged$dir"
    mount --bind "$dir" "$merged$dir"
done
in_copy() { # command
    chroot "$merged" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        APT_CONFIG="$work/apt.conf" HOME=/root bash -c "$1"
}
started() { [ -e "$merged/var/lib/ensure-test/$1.started" ]; }
# Enabled at boot, by either system: a wants link or a start link.
enabled() {
    [ -L "$merged/etc/systemd/system/multi-user.target.wants/$1.service" ] ||
        compgen -G "$merged/etc/rc2.d/S*$1" >/dev/null
}
ensure="$repo/scripts/ensure-packages.sh"
[ ! -e "$merged/usr/sbin/policy-rc.d" ] || rm "$merged/usr/sbin/policy-rc.d"

# A machine that has never enabled a unit or an init script, as a
# minbase root: none of their folders yet.
rm -rf "$merged"/etc/rc[S0-6].d "$merged"/var/lib/systemd/deb-systemd-*helper-enabled

# A stopped run's policy, left behind, is taken for this script's own.
printf '#!/bin/sh\n# cardio-risk-calc ensure-packages.sh: no service starts during its install\nexit 101\n' \
    >"$merged/usr/sbin/policy-rc.d"
chmod 755 "$merged/usr/sbin/policy-rc.d"
in_copy "$ensure ensure-test-named" >"$work/named.log" 2>&1 || { cat "$work/named.log"; fail "ensure-packages.sh"; }
for package in ensure-test-named ensure-test-dependency; do
    ! started "$package" || fail "$package was started by the install"
    ! enabled "$package" || fail "$package was left enabled at boot"
    echo "ok: $package: installed, not started, not enabled at boot"
done
[ ! -e "$merged/usr/sbin/policy-rc.d" ] || fail "policy-rc.d left behind"
echo "ok: no policy-rc.d left behind"
if [ -x "$merged/usr/bin/systemctl" ] || [ -x "$merged/bin/systemctl" ]; then
    [ "$(in_copy 'systemctl is-enabled ensure-test-named' 2>&1)" = disabled ] ||
        fail "systemctl is-enabled ensure-test-named: $(in_copy 'systemctl is-enabled ensure-test-named' 2>&1)"
    echo "ok: systemctl is-enabled ensure-test-named: disabled"
fi

# Disabled as its owner disables it: a reinstall (an upgrade) keeps it so.
in_copy "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall ensure-test-named" >"$work/again.log" 2>&1 ||
    { cat "$work/again.log"; fail "the reinstall"; }
! enabled ensure-test-named || fail "a reinstall enabled ensure-test-named again"
echo "ok: a reinstall keeps it disabled"

# The owner's own install, before: enabled (and started) as they chose.
in_copy "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ensure-test-owners" \
    >"$work/owners.log" 2>&1 || { cat "$work/owners.log"; fail "the owner's install"; }
enabled ensure-test-owners && started ensure-test-owners || fail "the owner's package was not enabled and started by its own install"

# The owner's own policy-rc.d is theirs: the same bytes after the install.
printf '#!/bin/sh\nexit 0\n' >"$merged/usr/sbin/policy-rc.d"
chmod 755 "$merged/usr/sbin/policy-rc.d"
cp "$merged/usr/sbin/policy-rc.d" "$work/owners-policy"
in_copy "$ensure ensure-test-beside-policy" >"$work/beside.log" 2>&1 || { cat "$work/beside.log"; fail "ensure-packages.sh"; }
cmp -s "$work/owners-policy" "$merged/usr/sbin/policy-rc.d" || fail "the owner's policy-rc.d was changed"
! enabled ensure-test-beside-policy || fail "ensure-test-beside-policy was left enabled at boot"
echo "ok: the owner's policy-rc.d kept as it was; the new service not enabled"
enabled ensure-test-owners || fail "the owner's enabled unit was disabled"
echo "ok: the unit the owner had enabled is still enabled"
echo "PASS"
