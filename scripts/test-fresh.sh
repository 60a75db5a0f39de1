#!/usr/bin/env bash
# Runs `make test` as a new user would: from a clean clone of the commit
# under test, in a bare Debian root of each release named (default: every
# supported one), built here from the Debian archive. Each root starts with
# only minbase, make, git and ca-certificates, so a package that the project
# forgets to install fails the run instead of being found on this machine.
#
#   scripts/test-fresh.sh [bookworm] [trixie]
#
# COMMIT=<rev> tests another commit than HEAD; FRESH_COMMAND replaces
# `make test`; FRESH_KEEP=1 keeps the last root (unmounted) for a look.
# Needs root: it mounts proc, sys and dev into each root.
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

root=
work=$(mktemp -d "${TMPDIR:-/var/tmp}/test-fresh.XXXXXX")

# Every process still running inside the root, every mount under it, then
# the root itself; rm stays on the root's own file system, so a mount that
# would not go cannot take the host's files with it.
release_root() {
    [ -n "$root" ] && [ -d "$root" ] || return 0
    local pid
    for pid in /proc/[0-9]*; do
        [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "${pid#/proc/}" 2>/dev/null
    done
    local mounts
    mounts=$(findmnt -rn -o TARGET | grep -F "$root/" | sort -r || true)
    for target in $mounts; do umount -R "$target" 2>/dev/null || umount -l "$target" || true; done
    if findmnt -rn -o TARGET | grep -qF "$root/"; then
        echo "test-fresh: still mounted under $root; left in place" >&2
        return 1
    fi
    if [ "${FRESH_KEEP:-0}" = 1 ]; then
        echo "test-fresh: kept $root"
    else
        rm -rf --one-file-system "$root"
    fi
    root=
}
cleanup() {
    release_root || true
    [ "${FRESH_KEEP:-0}" = 1 ] || rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

make_root() { # release
    local release=$1
    root="$work/$release"
    debootstrap --variant=minbase --include=make,git,ca-certificates \
        --cache-dir="$apt_cache" "$release" "$root" "$mirror"
    cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb $security $release-security main
EOF
    # A machine behind a TLS-inspecting proxy trusts the proxy's CA; so
    # must apt and npm inside the root.
    if compgen -G '/usr/local/share/ca-certificates/*' >/dev/null; then
        cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
        chroot "$root" update-ca-certificates >/dev/null
    fi
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    mount -t sysfs sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount --make-rslave "$root/dev"
    # The host's package cache, so each .deb is fetched once for all runs.
    mount --bind "$apt_cache" "$root/var/cache/apt/archives"
    git clone --quiet --no-hardlinks "$repo" "$root/root/cardio-risk-calc"
    git -C "$root/root/cardio-risk-calc" checkout --quiet "$commit"
}

# The steps that failed, from make's and CTest's own reports.
failing_steps() { # log
    { grep -E '^make(\[[0-9]+\])?: \*\*\* ' "$1" | sed -E 's/.*\[(Makefile:[0-9]+: [^]]*)\].*/\1/'
      sed -n '/tests FAILED:/,/^$/p' "$1" | grep -E '^\s+[0-9]+ - ' | sed -E 's/^\s+[0-9]+ - /ctest: /'
    } | sort -u | paste -sd ';' | sed 's/;/; /g'
}

seconds_text() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

summary=()
status=0
for release in "${releases[@]}"; do
    log="$work/$release.log"
    echo "=== $release: bare root, then '$command' at ${commit:0:12}"
    start=$SECONDS
    step=bootstrap
    if make_root "$release" >"$log" 2>&1; then
        boot=$((SECONDS - start))
        step="$command"
        set +e
        chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            bash -c "cd /root/cardio-risk-calc && $command" 2>&1 | tee -a "$log"
        result=${PIPESTATUS[0]}
        set -e
    else
        boot=$((SECONDS - start))
        cat "$log"
        result=1
    fi
    total=$((SECONDS - start))
    if [ "$result" -eq 0 ]; then
        line="$release: PASS in $(seconds_text $total) (root $(seconds_text $boot))"
    else
        status=1
        failed=$([ "$step" = bootstrap ] && echo bootstrap || failing_steps "$log")
        line="$release: FAIL (exit $result) in $(seconds_text $total) at: ${failed:-$step}"
    fi
    summary+=("$line")
    echo "=== $line"
    release_root
done

echo "=== summary, commit ${commit:0:12}"
printf '%s\n' "${summary[@]}"
exit $status
