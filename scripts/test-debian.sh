#!/usr/bin/env bash
# Checks the Debian source package as Debian's sponsors and build machines
# do, in a fresh minbase root of each release named, from the .dsc alone:
#   1. apt-get build-dep, then dpkg-buildpackage with the network cut off
#      (loopback aside) and HOME unusable;
#   2. the release's own lintian, -EviIL +pedantic, on the .changes: no E,
#      W, I or P left that is not overridden with its reason;
#   3. blhc on the build log: no flag missing;
#   4. autopkgtest of the built packages;
#   5. the packages installed with apt into an untouched root, the program
#      started, then purged: what is left behind is listed (nothing);
#   6. the same source built again at another path, in another time zone,
#      locale and umask: the same .deb bytes;
#   7. the web package's page is byte for byte what `make web` builds from
#      the same release tarball on the same release.
# The source package is made here from the committed tree (HEAD). Each
# release's reports are printed in full, and kept in REPORTS (default
# build/test-debian/). The name i386 stands for an i386 build machine of
# Debian 13 (check_arch_build below), arm64 for a cross build for arm64 on
# Debian 13 of this machine's architecture (check_cross_build).
#
#   scripts/test-debian.sh [bookworm] [trixie] [sid] [i386] [arm64]
#
# KEEP=1 keeps the roots (unmounted). Needs root.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
releases=("$@")
[ ${#releases[@]} -gt 0 ] || releases=(bookworm trixie i386)
reports=${REPORTS:-$repo/build/test-debian}

if [ "$(id -u)" -ne 0 ]; then
    echo "test-debian: must run as root (it builds and mounts Debian roots)" >&2
    exit 2
fi
"$repo/scripts/ensure-packages.sh" debootstrap debian-archive-keyring dpkg-dev xz-utils iproute2 util-linux

. "$repo/scripts/lib/roots.sh"

. "$repo/scripts/lib/source_package.sh"
. "$repo/scripts/lib/seconds_text.sh"
. "$repo/scripts/lib/xvfb.sh"

source_dir=$work/source
assemble_source_package "$source_dir"
(cd "$source_dir" && dpkg-source --build "cardio-risk-calc-$upstream" >/dev/null)
dsc=cardio-risk-calc_$version.dsc
echo "source package: $dsc from $(git -C "$repo" rev-parse --short HEAD)"

# Lines of lintian's output that a package may not leave: an error, a
# warning, an info, a pedantic or an experimental tag that no override
# took. One source package builds on Debian 12, 13 and unstable, and each
# release's lintian knows its own policy: a few tags are expected on one
# release and cannot be overridden in the package, since an override of a
# tag that another release's lintian does not know is an error there
# (alien-tag). They are these, each with its reason:
declare -A expected_tags=(
    # The package is for unstable (Standards-Version 4.7.4); an older
    # release's lintian knows only its own policy. Debian 12's lintian
    # does not know Static-Built-Using either, which its dpkg writes.
    [bookworm]='W: cardio-risk-calc source: newer-standards-version |W: cardio-risk-calc-web: unknown-field Static-Built-Using'
    [trixie]='W: cardio-risk-calc source: newer-standards-version '
    # What Debian 12 and 13 need: watch file version 4 (version 5 needs
    # devscripts 2.25.16, newer than Debian 13's); debhelper compat 13 (14
    # is only in unstable and trixie-backports); Priority, which Debian 12's
    # lintian recommends; Rules-Requires-Root: no, without which Debian 12's
    # dpkg builds under fakeroot.
    [sid]='I: cardio-risk-calc source: older-debian-watch-file-standard 4 |P: cardio-risk-calc source: package-uses-old-debhelper-compat-version 13|P: cardio-risk-calc source: redundant-priority-optional-field |P: cardio-risk-calc source: redundant-rules-requires-root-no-field '
)
lintian_findings() { # release output
    local expected=${expected_tags[$1]:-^$}
    grep -E '^[EWIPX]: ' "$2" | grep -vE "^(${expected//|/|^})" || true
}

# 5. The packages into an untouched root as a user installs them; the
# files of that root before the install and after the purge are compared.
# The private X server's helpers go in with the script.
readonly install_and_purge="$(declare -f wait_until start_xvfb xvfb_answered stop_xvfb)
    patience_seconds=$patience_seconds"'
    set -e
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends xvfb x11-utils >/dev/null
    files() { find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
        -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log \) -prune \
        -o -print | LC_ALL=C sort; }
    files >/tmp/before
    dpkg-query -W -f "\${Package}\n" | LC_ALL=C sort >/tmp/packages-before
    apt-get install -y -qq --no-install-recommends /tmp/debs/*.deb >/dev/null
    echo "installed: $(dpkg-query -W -f "\${Package} \${Version}, " cardio-risk-calc cardio-risk-calc-web)"
    status=0
    cardio-risk-calc 2>/tmp/message || status=$?
    echo "started without a display: status $status: $(cat /tmp/message)"
    [ "$status" = 1 ]
    start_xvfb
    cardio-risk-calc & pid=$!
    calc_mapped() { xwininfo -root -tree | grep -q "\"calc\""; }
    wait_until calc_mapped || true
    found=0
    if xwininfo -root -tree | grep "\"calc\"" >/tmp/window; then
        sed "s/^ */started under Xvfb: window /" /tmp/window
    else
        echo "no window titled calc under Xvfb"; found=1
    fi
    kill $pid; wait $pid 2>/dev/null || true
    stop_xvfb
    [ "$found" = 0 ]
    apt-get purge -y -qq --autoremove cardio-risk-calc cardio-risk-calc-web >/dev/null
    files >/tmp/after
    # What apt keeps because another package now needs it is not ours;
    # files that no package owns are what the purge left behind.
    kept=$(dpkg-query -W -f "\${Package}\n" | LC_ALL=C sort | comm -13 /tmp/packages-before - | paste -sd " ")
    [ -z "$kept" ] || echo "kept by apt, as other packages now depend on them: $kept"
    left=$(comm -13 /tmp/before /tmp/after | while read -r path; do
        dpkg -S "$path" >/dev/null 2>&1 || echo "$path"; done)
    echo "left behind after the purge, owned by no package: ${left:-nothing}"
    [ -z "$left" ]'

# The source package into ROOT's /build/src, its build dependencies
# (apt-get build-dep BUILD_DEP_OPTION), then dpkg-buildpackage
# (BUILD_OPTION) in /build/first with the network cut off; the logs in OUT.
build_offline() { # root out build-dep-option build-option
    local root=$1 out=$2
    mkdir -p "$root/build/src"
    cp "$source_dir"/cardio-risk-calc_"$upstream".orig.tar.xz "$source_dir"/cardio-risk-calc_"$version".* \
        "$root/build/src/"
    in_root "$root" "export DEBIAN_FRONTEND=noninteractive; apt-get update -qq &&
        apt-get install -y -qq --no-install-recommends build-essential dpkg-dev >/dev/null &&
        apt-get build-dep $3 -y -qq /build/src/$dsc >/dev/null" >"$out/build-dep.log" 2>&1 ||
        { tail -30 "$out/build-dep.log"; return 1; }
    in_root_offline "$root" "cd /build && mkdir -p first && dpkg-source -x src/$dsc first/cardio-risk-calc-$upstream >/dev/null &&
        cd first/cardio-risk-calc-$upstream && DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage $4 -us -uc" \
        >"$out/build.log" 2>&1 || { tail -50 "$out/build.log"; return 1; }
}

check_release() { # release
    local release=$1 root=$work/$1 bare=$work/$1-bare out=$reports/$1 result=0
    mkdir -p "$out"
    rm -rf "${out:?}"/*
    make_root "$release" "$root" >"$out/bootstrap.log" 2>&1 || { cat "$out/bootstrap.log"; return 1; }
    copy_root "$root" "$bare"
    mount_system "$root"

    # 1. The build dependencies from the .dsc, then the build, offline.
    echo "--- $release: built offline from $dsc"
    build_offline "$root" "$out" "" "" || return 1
    grep -E '^(dpkg-buildpackage: info: (source|binary)|dpkg-deb: building)' "$out/build.log" || true
    # The compilers the build found, and every package of the root built
    # from an LLVM source: the release's own LLVM only.
    grep -E '^-- The CXX compiler identification' "$out/build.log" || true
    in_root "$root" "dpkg-query -W -f '\${source:Package} \${Package} \${Version}\n' |
        grep -E '^(llvm-toolchain-[0-9]+|llvm-defaults|wasi-libc) ' | sort" | tee "$out/llvm-packages.txt"
    local changes=/build/first/cardio-risk-calc_${version}_$(in_root "$root" "dpkg --print-architecture").changes

    # 6. Again elsewhere, with other surroundings.
    in_root_offline "$root" "umask 0002 && export TZ=Asia/Kolkata LC_ALL=C.UTF-8 LANG=C.UTF-8 &&
        mkdir -p /build/second/another/path && cd /build/second/another/path &&
        dpkg-source -x /build/src/$dsc cardio-risk-calc-$upstream >/dev/null &&
        cd cardio-risk-calc-$upstream && DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage -us -uc" \
        >"$out/build-second.log" 2>&1 || { tail -50 "$out/build-second.log"; return 1; }
    in_root "$root" "cd /build/first && for deb in *.deb; do
            if cmp -s \$deb /build/second/another/path/\$deb; then
                echo \"same bytes: \$deb \$(sha256sum <\$deb | cut -c1-16)\"
            else echo \"DIFFERENT: \$deb\"; fi
        done" >"$out/reproducible.txt" 2>&1
    echo "--- $release: the second build (another path, TZ=Asia/Kolkata, LC_ALL=C.UTF-8, umask 0002)"
    cat "$out/reproducible.txt"
    ! grep -q DIFFERENT "$out/reproducible.txt" || result=1

    # 2. and 3. The release's own lintian and blhc.
    in_root "$root" "export DEBIAN_FRONTEND=noninteractive;
        apt-get install -y -qq --no-install-recommends lintian blhc >/dev/null" >>"$out/build-dep.log" 2>&1
    in_root "$root" "lintian --version; lintian -EviIL +pedantic --show-overrides --tag-display-limit 0 $changes" \
        >"$out/lintian.txt" 2>&1 || true
    echo "--- $release: lintian -EviIL +pedantic --show-overrides on the .changes"
    grep -E '^([EWIPXO]: |Lintian v)' "$out/lintian.txt" | sort -u
    local findings
    findings=$(lintian_findings "$release" "$out/lintian.txt")
    echo "expected on $release (see test-debian.sh): ${expected_tags[$release]:-none}" | sed 's/|/; /g'
    [ -z "$findings" ] || { echo "FAIL: lintian: $findings"; result=1; }
    cp "$out/build.log" "$root/build/build.log"
    in_root "$root" "/build/first/cardio-risk-calc-$upstream/scripts/salsa-blhc.sh /build/build.log" \
        >"$out/blhc.txt" 2>&1 || true
    echo "--- $release: blhc as Salsa CI runs it (scripts/salsa-blhc.sh)"
    if [ -s "$out/blhc.txt" ]; then cat "$out/blhc.txt"; result=1; else echo "no flag missing"; fi

    # 4. autopkgtest of the built packages, in this root.
    in_root "$root" "export DEBIAN_FRONTEND=noninteractive;
        apt-get install -y -qq --no-install-recommends autopkgtest >/dev/null" >>"$out/build-dep.log" 2>&1
    in_root "$root" "autopkgtest --output-dir /build/autopkgtest $changes -- null" >"$out/autopkgtest.log" 2>&1 ||
        result=1
    cp -r "$root/build/autopkgtest" "$out/autopkgtest" 2>/dev/null || true
    echo "--- $release: autopkgtest"
    cat "$root/build/autopkgtest/summary" 2>/dev/null || tail -20 "$out/autopkgtest.log"

    # 5. Install, start and purge in the untouched root.
    mount_system "$bare"
    mkdir -p "$bare/tmp/debs"
    cp "$root"/build/first/*.deb "$bare/tmp/debs/"
    rm -f "$bare"/tmp/debs/*-dbgsym_*.deb
    echo "--- $release: installed with apt into an untouched root, started, purged"
    in_root "$bare" "$install_and_purge" 2>&1 | tee "$out/install-purge.txt"
    [ "${PIPESTATUS[0]}" -eq 0 ] || result=1

    # 7. The web package's page against `make web` from the same tarball.
    local web_result=0
    in_root "$root" "cd /build && mkdir -p upstream && tar -xJf src/cardio-risk-calc_$upstream.orig.tar.xz -C upstream --strip-components=1 &&
        cd upstream && make web >/build/make-web.log 2>&1 &&
        dpkg-deb -x /build/first/cardio-risk-calc-web_${version}_all.deb /build/web-package &&
        cmp build-web/cardio-risk-calc.html /build/web-package/usr/share/cardio-risk-calc-web/cardio-risk-calc.html &&
        (cd build-web && sha256sum cardio-risk-calc.html site/*) >/tmp/make-web.sums &&
        (cd /build/web-package/usr/share/cardio-risk-calc-web && sha256sum cardio-risk-calc.html site/*) >/tmp/package.sums &&
        cmp /tmp/make-web.sums /tmp/package.sums && cat /tmp/package.sums" >"$out/web.txt" 2>&1 || web_result=1
    echo "--- $release: the web package's files against make web from the same tarball"
    if [ "$web_result" -eq 0 ]; then
        sed 's/^/same bytes: /' "$out/web.txt"
    else
        cat "$out/web.txt"
        tail -20 "$root/build/make-web.log" 2>/dev/null || true
        result=1
    fi
    return $result
}

# An arch-only build as an i386 build machine makes it: a fresh Debian 13
# root of that architecture (natively, no emulation), the Build-Depends
# alone, the build offline with its tests. Then the package installed
# there, its window filled and read back through AT-SPI as the
# autopkgtest does (ending on all four markers), and a picture of the
# window as that left it, in REPORTS.
check_arch_build() { # architecture
    local arch=$1 release=trixie root=$work/$1 out=$reports/$1
    mkdir -p "$out"
    rm -rf "${out:?}"/*
    make_root "$release" "$root" "$arch" >"$out/bootstrap.log" 2>&1 || { cat "$out/bootstrap.log"; return 1; }
    mount_system "$root"
    echo "--- $arch ($release): built arch-only (dpkg-buildpackage -B) offline from $dsc"
    build_offline "$root" "$out" --arch-only -B || return 1
    grep -E '^(dpkg-buildpackage: info: (source|binary)|dpkg-deb: building)|tests passed' "$out/build.log" || true

    echo "--- $arch: the installed program's window under Xvfb (debian/tests/window-calculates)"
    in_root "$root" "export DEBIAN_FRONTEND=noninteractive; apt-get install -y -qq --no-install-recommends \
        /build/first/cardio-risk-calc_${version}_$arch.deb xvfb at-spi2-core dbus gir1.2-atspi-2.0 python3 \
        python3-gi imagemagick x11-utils >/dev/null" >>"$out/build-dep.log" 2>&1 || { tail -30 "$out/build-dep.log"; return 1; }
    in_root "$root" "cd /build/first/cardio-risk-calc-$upstream &&
        WINDOW_PICTURE=/build/window.png debian/tests/window-calculates" 2>&1 | tee "$out/window.txt"
    [ "${PIPESTATUS[0]}" -eq 0 ] || return 1
    cp "$root/build/window.png" "$out/window-$arch.png"
    echo "the window after the last calculation: $out/window-$arch.png"
}

# The whole program and the arch-only package for another architecture,
# as Debian's cross-build checks build packages: one fresh Debian 13 root
# of this machine's architecture with ARCH's packages beside its own
# (multiarch), the cross compiler and qemu-user. In it: dpkg-buildpackage
# -a ARCH -B offline, whose tests the package's cross build builds and
# leaves, run here from its tree under the emulator; the .deb read with
# dpkg-deb and readelf, not installed; then the hardened Release with
# CMake from the release tarball, its quick tests under the emulator and
# its window against this machine's (tests/cross/whole_program_test.sh).
# Where ARCH is this machine's own, all of it is native.
. "$repo/tests/arch/architectures.sh"
check_cross_build() { # architecture
    local arch=$1 release=trixie root=$work/$1 out=$reports/$1 host cross_packages=
    local arch_option= add_arch=true
    host=$(dpkg --print-architecture)
    mkdir -p "$out"
    rm -rf "${out:?}"/*
    if [ "$arch" = "$host" ]; then
        echo "--- $arch is this machine's architecture: everything below is built and run natively"
    else
        arch_option="-a $arch"
        cross_packages="crossbuild-essential-$arch qemu-user"
        add_arch="dpkg --add-architecture $arch"
    fi
    make_root "$release" "$root" >"$out/bootstrap.log" 2>&1 || { cat "$out/bootstrap.log"; return 1; }
    mount_system "$root"
    # This machine's Qt for its own window beside ARCH's; Xvfb, xdotool,
    # ImageMagick and AT-SPI to drive, read and picture both.
    in_root "$root" "export DEBIAN_FRONTEND=noninteractive; $add_arch && apt-get update -qq &&
        apt-get install -y -qq --no-install-recommends build-essential dpkg-dev $cross_packages qt6-base-dev \
        xvfb xauth xdotool imagemagick x11-utils at-spi2-core dbus gir1.2-atspi-2.0 python3-gi python3 >/dev/null" \
        >"$out/build-dep.log" 2>&1 || { tail -30 "$out/build-dep.log"; return 1; }
    echo "--- $arch ($release on $host): dpkg-buildpackage $arch_option -B offline from $dsc"
    build_offline "$root" "$out" "$arch_option --arch-only" "$arch_option -B" || return 1
    grep -E '^(dpkg-buildpackage: info: (source|binary|host)|dpkg-deb: building)|tests (passed|are built)' "$out/build.log" || true
    local tree=/build/first/cardio-risk-calc-$upstream triple
    triple=$(in_root "$root" "dpkg-architecture -a $arch -qDEB_HOST_MULTIARCH 2>/dev/null")
    local result=0
    if [ -n "$arch_option" ]; then
        echo "--- $arch: the package build's quick tests, from its tree obj-$triple, under the emulator"
        in_root_offline "$root" "$tree/tests/cross/quick_tests.sh $tree/obj-$triple $arch" 2>&1 |
            tee "$out/package-tests.txt"
        [ "${PIPESTATUS[0]}" -eq 0 ] || result=1
    fi

    echo "--- $arch: the program's package, read without installing it"
    local deb=/build/first/cardio-risk-calc_${version}_$arch.deb
    in_root "$root" "dpkg-deb -I $deb && dpkg-deb -c $deb >/build/contents.txt &&
        rm -rf /build/deb && dpkg-deb -x $deb /build/deb" >"$out/deb-info.txt" 2>&1 || result=1
    cat "$out/deb-info.txt"
    cp "$root/build/contents.txt" "$out/deb-contents.txt"
    local found
    found=$(in_root "$root" "dpkg-deb -f $deb Architecture")
    echo "Architecture: $found"
    [ "$found" = "$arch" ] || { echo "FAIL: the package is for $found"; result=1; }
    found=$(in_root "$root" "readelf -h /build/deb/usr/bin/cardio-risk-calc" | sed -n 's/^ *Machine: *//p')
    echo "usr/bin/cardio-risk-calc: ELF machine $found"
    [ "$found" = "${elf_machine[$arch]}" ] || { echo "FAIL: not ${elf_machine[$arch]}"; result=1; }
    local file
    for file in usr/share/applications/org.example.CardioRiskCalc.desktop \
        usr/share/metainfo/org.example.CardioRiskCalc.metainfo.xml \
        usr/share/icons/hicolor/scalable/apps/org.example.CardioRiskCalc.svg \
        usr/share/icons/hicolor/48x48/apps/org.example.CardioRiskCalc.png; do
        if grep -q " \./$file\$" "$out/deb-contents.txt"; then echo "in the package: /$file"
        else echo "FAIL: no /$file in the package"; result=1; fi
    done

    echo "--- $arch: the hardened Release with CMake from the release tarball, and its window"
    in_root "$root" "rm -rf /build/upstream && mkdir -p /build/upstream &&
        tar -xJf /build/src/cardio-risk-calc_$upstream.orig.tar.xz -C /build/upstream --strip-components=1 &&
        cd /build/upstream && JOBS=$(nproc) tests/cross/whole_program_test.sh $arch /build/cross" 2>&1 |
        tee "$out/whole-program.txt"
    [ "${PIPESTATUS[0]}" -eq 0 ] || result=1
    cp "$root"/build/cross/*.png "$out/" 2>/dev/null || true
    cp "$root/build/cross/$arch/quick-tests.txt" "$out/quick-tests-$arch.txt" 2>/dev/null || true
    echo "pictures: $(cd "$out" && ls ./*.png | tr '\n' ' ')in $out"
    return $result
}

summary=()
status=0
for release in "${releases[@]}"; do
    start=$SECONDS
    # The i386 root runs its programs natively, which only an amd64 machine can.
    if [ "$release" = i386 ] && [ "$(dpkg --print-architecture)" != amd64 ]; then
        summary+=("i386: skipped: an i386 root runs only on an amd64 machine, not $(dpkg --print-architecture)")
        echo "=== ${summary[-1]}"
        continue
    fi
    if [ "$release" = i386 ]; then
        echo "=== $release: an arch-only build of $dsc on Debian 13 $release"
        check=check_arch_build
    elif [[ " ${all_arches[*]} " == *" $release "* ]]; then
        echo "=== $release: $dsc and the whole program built for $release on Debian 13 $(dpkg --print-architecture)"
        check=check_cross_build
    else
        echo "=== $release: the Debian checks of $dsc"
        check=check_release
    fi
    if "$check" "$release"; then
        line="$release: PASS in $(seconds_text $((SECONDS - start)))"
    else
        status=1
        line="$release: FAIL in $(seconds_text $((SECONDS - start))) (reports in $reports/$release)"
    fi
    summary+=("$line")
    echo "=== $line"
    release_roots
done
echo "=== summary, $dsc"
printf '%s\n' "${summary[@]}"
exit $status
