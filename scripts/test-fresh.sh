#!/usr/bin/env bash
# Runs `make test` as a new user would: from a clean clone of the commit
# under test, in a bare Debian root of each release named (default: every
# supported one), built here from the Debian archive. Each root starts with
# only minbase, make, git and ca-certificates, so a package that the project
# forgets to install fails the run instead of being found on this machine.
# Then `make package`, and the package installed with apt into an untouched
# copy of the bare root: it must show its window there. A package built on
# an earlier release of the run must do the same on each later one.
#
#   scripts/test-fresh.sh [bookworm] [trixie]
#
# COMMIT=<rev> tests another commit than HEAD; FRESH_COMMAND replaces
# `make test` and skips the package; FRESH_KEEP=1 keeps the last root
# (unmounted) for a look. Needs root: it mounts proc, sys and dev.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
releases=("$@")
[ ${#releases[@]} -gt 0 ] || releases=(bookworm trixie)
commit=$(git -C "$repo" rev-parse --verify "${COMMIT:-HEAD}^{commit}")
command=${FRESH_COMMAND:-make test}
apt_cache=/var/cache/apt/archives

if [ "$(id -u)" -ne 0 ]; then
    echo "test-fresh: must run as root (it builds and mounts Debian roots)" >&2
    exit 2
fi
"$repo/scripts/ensure-packages.sh" debootstrap debian-archive-keyring
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
    echo "test-fresh: note: uncommitted changes are not tested, only ${commit:0:12}"
fi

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

root= bare=
work=$(mktemp -d "${TMPDIR:-/var/tmp}/test-fresh.XXXXXX")

under_roots() { grep -F -e "$root/" -e "$bare/"; }

# Every process still running inside the roots, every mount under them,
# then the roots themselves; rm stays on the roots' own file system, so a
# mount that would not go cannot take the host's files with it.
release_roots() {
    [ -n "$root" ] || return 0
    local pid target
    for pid in /proc/[0-9]*; do
        case "$(readlink "$pid/root" 2>/dev/null)" in
            "$root" | "$root"/* | "$bare" | "$bare"/*) kill -9 "${pid#/proc/}" 2>/dev/null || true ;;
        esac
    done
    for target in $(findmnt -rn -o TARGET | under_roots | sort -r); do
        umount -R "$target" 2>/dev/null || umount -l "$target" || true
    done
    if findmnt -rn -o TARGET | under_roots >/dev/null; then
        echo "test-fresh: still mounted under $root or $bare; left in place" >&2
        return 1
    fi
    rm -rf --one-file-system "$bare"
    if [ "${FRESH_KEEP:-0}" = 1 ]; then
        echo "test-fresh: kept $root"
    else
        rm -rf --one-file-system "$root"
    fi
    root= bare=
}
cleanup() {
    release_roots || return
    [ "${FRESH_KEEP:-0}" = 1 ] || rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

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

make_root() { # release
    local release=$1
    root=$work/$release bare=$work/$release-bare
    debootstrap --variant=minbase --include=make,git,ca-certificates \
        --cache-dir="$apt_cache" "$release" "$root" "$mirror"
    printf 'deb %s %s main\n' "$mirror" "$release" "$mirror" "$release-updates" \
        "$security" "$release-security" >"$root/etc/apt/sources.list"
    # A machine behind a TLS-inspecting proxy trusts the proxy's CA; so
    # must apt and npm inside the root.
    if compgen -G '/usr/local/share/ca-certificates/*' >/dev/null; then
        cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
        in_root "$root" update-ca-certificates >/dev/null
    fi
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # An untouched copy, to install the package into as a user would.
    cp -a "$root" "$bare"
    mount_system "$root"
    git clone --quiet --no-hardlinks "$repo" "$root/root/cardio-risk-calc"
    git -C "$root/root/cardio-risk-calc" checkout --quiet "$commit"
}

# Installed with apt into the bare copy, each package must end with its one
# plain line where there is no display, and show its window under X.
readonly package_check='
    set -e
    apt-get install -y -qq --no-install-recommends /tmp/package.deb >/dev/null
    status=0
    cardio-risk-calc 2>/tmp/message || status=$?
    echo "without a display: status $status: $(cat /tmp/message)"
    [ "$status" = 1 ]
    xvfb-run -a sh -c '\''
        cardio-risk-calc & pid=$!
        for i in $(seq 100); do xwininfo -root -tree | grep -q "\"calc\"" && break; sleep 0.1; done
        xwininfo -root -tree | grep "\"calc\""; found=$?
        kill $pid; exit $found'\''
    apt-get purge -y -qq --autoremove cardio-risk-calc >/dev/null'

check_packages() { # deb...
    mount_system "$bare"
    in_root "$bare" "export DEBIAN_FRONTEND=noninteractive; apt-get update -qq &&
        apt-get install -y -qq --no-install-recommends xvfb xauth x11-utils >/dev/null"
    local deb
    for deb in "$@"; do
        echo "--- $(basename "$deb" .deb) package, installed on $release"
        cp "$deb" "$bare/tmp/package.deb"
        in_root "$bare" "export DEBIAN_FRONTEND=noninteractive; $package_check" || return
    done
}

# The steps that failed, from make's and CTest's own reports.
failing_steps() { # log
    { grep -E '^make(\[[0-9]+\])?: \*\*\* ' "$1" | sed -E 's/.*\[(Makefile:[0-9]+: [^]]*)\].*/\1/'
      sed -n '/tests FAILED:/,/^$/p' "$1" | grep -E '^\s+[0-9]+ - ' | sed -E 's/^\s+[0-9]+ - /ctest: /'
    } | sort -u | paste -sd ';' | sed 's/;/; /g' || true
}

seconds_text() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

summary=()
status=0
packages=()
for release in "${releases[@]}"; do
    log=$work/$release.log
    echo "=== $release: bare root, then '$command' at ${commit:0:12}"
    start=$SECONDS
    step=bootstrap
    result=0
    make_root "$release" >"$log" 2>&1 || { cat "$log"; result=1; }
    boot=$((SECONDS - start))
    if [ "$result" -eq 0 ]; then
        step=$command
        set +e
        in_root "$root" "cd /root/cardio-risk-calc && $command" 2>&1 | tee -a "$log"
        result=${PIPESTATUS[0]}
        set -e
    fi
    if [ "$result" -eq 0 ] && [ -z "${FRESH_COMMAND:-}" ]; then
        step="the package"
        set +e
        { in_root "$root" "cd /root/cardio-risk-calc && make package" &&
          cp "$root"/root/cardio-risk-calc/build/cardio-risk-calc_*.deb "$work/$release.deb" &&
          check_packages "${packages[@]}" "$work/$release.deb"; } 2>&1 | tee -a "$log"
        result=${PIPESTATUS[0]}
        set -e
        [ "$result" -ne 0 ] || packages+=("$work/$release.deb")
    fi
    total=$((SECONDS - start))
    if [ "$result" -eq 0 ]; then
        line="$release: PASS in $(seconds_text $total) (root $(seconds_text $boot))"
    else
        status=1
        failed=$(failing_steps "$log")
        line="$release: FAIL (exit $result) in $(seconds_text $total) at: ${failed:-$step}"
    fi
    summary+=("$line")
    echo "=== $line"
    release_roots
done

echo "=== summary, commit ${commit:0:12}"
printf '%s\n' "${summary[@]}"
exit $status
