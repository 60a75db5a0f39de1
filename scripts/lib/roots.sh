# Bare Debian roots for the project's own tests, built from the Debian
# archive with debootstrap: shared by test-fresh.sh and test-debian.sh.
# Sourcing it makes a scratch folder, $work (in TMPDIR, named after the
# script), and sets the traps on EXIT, INT and TERM that remove it, and
# every root made, when the script ends (KEEP=1 keeps them, unmounted).
# Needs root: it mounts proc, sys and dev.

work=$(mktemp -d "${TMPDIR:-/var/tmp}/$(basename "$0" .sh).XXXXXX")
remove_work() {
    remove_roots || return
    [ "${KEEP:-0}" = 1 ] || rm -rf --one-file-system "$work"
}
trap remove_work EXIT
trap 'exit 130' INT TERM

# The package cache every root shares, so that each .deb is fetched once.
apt_cache=${APT_CACHE:-/var/cache/apt/archives}
roots=()

# The archive this machine's apt uses, so a mirror or proxy set up for it
# serves the roots too.
archive_uri() { # label fallback
    local uri
    uri=$(apt-get indextargets --format '$(LABEL) $(REPO_URI)' 2>/dev/null |
          awk -v label="$1" '$1 == label { print $2; exit }')
    echo "${uri:-$2}"
}
mirror=$(archive_uri Debian http://deb.debian.org/debian/)
security=$(archive_uri Debian-Security http://deb.debian.org/debian-security/)

# A minbase root of the release at ROOT, with make, git and ca-certificates,
# the release's archive (and its updates and security archives, which
# unstable has not) and this machine's name service and proxy CAs. An
# architecture other than this machine's must be one it runs natively
# (i386 on amd64).
make_root() { # release root [architecture]
    local release=$1 root=$2 arch=${3:+--arch=$3}
    roots+=("$root")
    debootstrap --variant=minbase --include=make,git,ca-certificates ${arch:+"$arch"} \
        --cache-dir="$apt_cache" "$release" "$root" "$mirror"
    if [ "$release" = sid ] || [ "$release" = unstable ]; then
        printf 'deb %s %s main\n' "$mirror" "$release" >"$root/etc/apt/sources.list"
        # A snapshot of the archive may carry an expired Release file.
        echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99check-valid-until"
    else
        printf 'deb %s %s main\n' "$mirror" "$release" "$mirror" "$release-updates" \
            "$security" "$release-security" >"$root/etc/apt/sources.list"
    fi
    # A machine behind a TLS-inspecting proxy trusts the proxy's CA; so
    # must apt and npm inside the root.
    if compgen -G '/usr/local/share/ca-certificates/*' >/dev/null; then
        cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
        in_root "$root" update-ca-certificates >/dev/null
    fi
    cp /etc/resolv.conf "$root/etc/resolv.conf"
}

# A copy of a root, to keep it untouched for an install as a user's.
copy_root() { # from to
    roots+=("$2")
    cp -a "$1" "$2"
}

# What a running system has: proc, sys, dev, and the host's package cache,
# so that each .deb is fetched once for all runs.
mount_system() { # root
    mount -t proc proc "$1/proc"
    mount -t sysfs sys "$1/sys"
    mount --rbind /dev "$1/dev"
    mount --make-rslave "$1/dev"
    mount --bind "$apt_cache" "$1/var/cache/apt/archives"
}

# A login's environment, nothing of this one's.
in_root() { # root command
    chroot "$1" /usr/bin/env -i HOME=/root TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$2"
}

# The same with the network cut off, loopback aside, and no usable HOME,
# as on Debian's build machines.
in_root_offline() { # root command
    unshare --net -- sh -c 'ip link set lo up && exec chroot "$0" /usr/bin/env -i HOME=/nonexistent \
        TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$1"' "$1" "$2"
}

under_roots() {
    local root patterns=()
    for root in "${roots[@]}"; do patterns+=(-e "$root/"); done
    grep -F "${patterns[@]}" || true
}

# Every process still running inside the roots, every mount under them,
# then the roots themselves; rm stays on the roots' own file system, so a
# mount that would not go cannot take the host's files with it. With
# KEEP=1 the roots stay (unmounted), for a look.
remove_roots() {
    [ ${#roots[@]} -gt 0 ] || return 0
    local pid root target
    for pid in /proc/[0-9]*; do
        for root in "${roots[@]}"; do
            case "$(readlink "$pid/root" 2>/dev/null)" in
                "$root" | "$root"/*) kill -9 "${pid#/proc/}" 2>/dev/null || true ;;
            esac
        done
    done
    for target in $(findmnt -rn -o TARGET | under_roots | sort -r); do
        umount -R "$target" 2>/dev/null || umount -l "$target" || true
    done
    if [ -n "$(findmnt -rn -o TARGET | under_roots)" ]; then
        echo "still mounted under ${roots[*]}; left in place" >&2
        return 1
    fi
    for root in "${roots[@]}"; do
        if [ "${KEEP:-0}" = 1 ]; then
            echo "kept $root"
        else
            rm -rf --one-file-system "$root"
        fi
    done
    roots=()
}
