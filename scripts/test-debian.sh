#!/usr/bin/env bash
# The Debian checks of the source package, as Debian's sponsors and build
# machines make them: from the .dsc alone, in fresh roots built here with
# debootstrap. The source package is made from the committed tree (HEAD).
# Each name given is one run, whose steps are these, in this order:
#
# RELEASE (bookworm, trixie, sid), in a minbase root of the release:
#   1. built offline: apt-get build-dep, then dpkg-buildpackage with the
#      network cut off (loopback aside) and HOME unusable; the verdicts of
#      the package's own tests;
#   2. built again: the same source at another path, in another time zone,
#      locale and umask, in the same root before anything else is installed
#      there: the same .deb bytes;
#   3. lintian: the release's own, -EviIL +pedantic, on the .changes: no E,
#      W, I or P left that is not overridden with its reason;
#   4. blhc on the build log, as Salsa CI runs it (scripts/salsa-blhc.sh,
#      with debian/salsa-ci.yml's arguments): no flag missing;
#   5. autopkgtest of the built packages;
#   6. installed and purged: the packages installed with apt into an
#      untouched copy of the root, the program started, then purged: what is
#      left behind is listed (nothing) (tests/package/install_and_purge_test.sh);
#   7. the web package: its page and site, byte for byte what `make web`
#      builds from the same release tarball on the same release.
# native-ARCH (native-i386): a native build on another architecture, as
#   ARCH's build machines make it, in a fresh Debian 13 root of ARCH, whose
#   programs this machine runs itself (i386 on amd64), the Build-Depends
#   alone:
#   1. built arch-only offline (dpkg-buildpackage -B), with its tests;
#   2. its window: the package installed there, its window filled and read
#      back through AT-SPI as the autopkgtest does (debian/tests/window-calculates),
#      and a picture of it as that left it.
# cross-ARCH (cross-arm64): a cross build, as Debian's cross-build checks
#   build packages, in one fresh Debian 13 root of this machine's
#   architecture with ARCH's packages beside its own (multiarch), the cross
#   compiler and qemu-user; all native where ARCH is this machine's own:
#   1. built offline: apt-get build-dep -a ARCH, dpkg-buildpackage -a ARCH -B;
#   2. the package build's quick tests, which a cross build builds and does
#      not run, run from its tree under the emulator (tests/cross/quick_tests.sh);
#   3. the .deb read without installing it: its Architecture, the program's
#      ELF machine, its desktop entry, metadata and icons;
#   4. the whole program: the hardened Release built with CMake from the
#      release tarball, its quick tests under the emulator, its window
#      against this machine's (tests/cross/whole_program_test.sh).
#
# Every step's verdict ends the output (scripts/suites.sh), and the reports
# are kept in REPORTS (default build/test-debian/), a folder for each run.
#
#   scripts/test-debian.sh [bookworm] [trixie] [sid] [native-i386] [cross-arm64]
#
# No names: bookworm trixie native-i386. KEEP=1 keeps the roots (unmounted).
# Needs root.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(bookworm trixie native-i386)
reports=${REPORTS:-$repo/build/test-debian}

if [ "$(id -u)" -ne 0 ]; then
    echo "test-debian: must run as root (it builds and mounts Debian roots)" >&2
    exit 2
fi
"$repo/scripts/ensure-packages.sh" debootstrap debian-archive-keyring dpkg-dev xz-utils iproute2 util-linux

. "$repo/scripts/lib/roots.sh"
. "$repo/scripts/lib/apt.sh"
. "$repo/scripts/lib/source_package.sh"
. "$repo/scripts/lib/seconds_text.sh"
. "$repo/tests/arch/architectures.sh"

source_dir=$work/source
assemble_source_package "$source_dir"
(cd "$source_dir" && dpkg-source --build "cardio-risk-calc-$upstream" >/dev/null)
dsc=cardio-risk-calc_$version.dsc
tarball=cardio-risk-calc_$upstream.orig.tar.xz
echo "source package: $dsc from $(git -C "$repo" rev-parse --short HEAD)"

# What a run's steps share: the run's name, the release of its root, the
# root, the reports' folder, the package's tree in the root (where it was
# built) and its .changes; for a cross build, dpkg's option for ARCH.
run='' release='' root='' out='' tree='' changes='' arch_option=''
export SUITE_RESULTS=$work/verdicts.tsv
verdict() { # suite verdict [detail]
    SUITE_GROUP=$run SUITE_RELEASE=$release "$repo/scripts/suites.sh" record "$@"
}
# One step: what it prints, then its verdict, then those of its parts
# (the package's tests, say), which it files on the side meanwhile.
step() { # suite function args...
    local suite=$1 status=0 verdicts=$SUITE_RESULTS
    shift
    echo "--- $run: $suite"
    : >"$work/parts.tsv"
    SUITE_RESULTS=$work/parts.tsv
    "$@" || status=$?
    SUITE_RESULTS=$verdicts
    if [ "$status" -eq 0 ]; then verdict "$suite" passed; else verdict "$suite" failed; fi
    cat "$work/parts.tsv" >>"$SUITE_RESULTS"
    return "$status"
}
# The verdicts of a CTest run in the root: its output, and its log in the
# build folder DIR (a path in the root).
ctest_verdicts() { # suite output dir
    cp "$root$3/Testing/Temporary/LastTest.log" "$2.LastTest.log" 2>/dev/null || true
    SUITE_GROUP=$run SUITE_RELEASE=$release "$repo/scripts/suites.sh" ctest-record "$1" "$2" "$2.LastTest.log"
}

# A fresh root of RELEASE (for ARCH) at root, its reports' folder emptied.
fresh_root() { # [architecture]
    mkdir -p "$out"
    rm -rf "${out:?}"/*
    make_root "$release" "$root" "$@" >"$out/bootstrap.log" 2>&1 || { cat "$out/bootstrap.log"; return 1; }
}

# The source package into the root's /build/src, its build dependencies
# (apt-get build-dep BUILD_DEP_OPTIONS), then dpkg-buildpackage
# (BUILD_OPTIONS) in /build/first with the network cut off; the logs in out.
build_offline() { # build-dep-options build-options
    mkdir -p "$root/build/src"
    cp "$source_dir/$tarball" "$source_dir"/cardio-risk-calc_"$version".* "$root/build/src/"
    waiting_for_apt in_root "$root" "export DEBIAN_FRONTEND=noninteractive; apt-get update -qq &&
        apt-get install -y -qq --no-install-recommends build-essential dpkg-dev >/dev/null &&
        apt-get build-dep $1 -y -qq /build/src/$dsc >/dev/null" >"$out/build-dep.log" 2>&1 ||
        { tail -30 "$out/build-dep.log"; return 1; }
    in_root_offline "$root" "cd /build && mkdir -p first && dpkg-source -x src/$dsc first/cardio-risk-calc-$upstream >/dev/null &&
        cd first/cardio-risk-calc-$upstream && DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage $2 -us -uc" \
        >"$out/build.log" 2>&1 || { tail -50 "$out/build.log"; return 1; }
    grep -E '^(dpkg-buildpackage: info: (source|binary|host)|dpkg-deb: building)' "$out/build.log" || true
}
# The package build's tests, where it ran them (a native build), in
# debhelper's build folder, named by the GNU type (i686-linux-gnu on i386).
package_tests_ran() {
    local gnu_type
    gnu_type=$(in_root "$root" "dpkg-architecture -qDEB_HOST_GNU_TYPE")
    ctest_verdicts "the package build's tests" "$out/build.log" "$tree/obj-$gnu_type"
}
apt_install() { # packages...
    waiting_for_apt in_root "$root" "export DEBIAN_FRONTEND=noninteractive;
        apt-get install -y -qq --no-install-recommends $* >/dev/null" >>"$out/build-dep.log" 2>&1 || { tail -30 "$out/build-dep.log"; return 1; }
}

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
lintian_findings() { # output
    local expected=${expected_tags[$release]:-^$}
    grep -E '^[EWIPX]: ' "$1" | grep -vE "^(${expected//|/|^})" || true
}

# The release's steps, 1 to 7 above.
release_built_offline() {
    build_offline "" "" || return 1
    # The compilers the build found, and every package of the root built
    # from an LLVM source: the release's own LLVM only.
    grep -E '^-- The CXX compiler identification' "$out/build.log" || true
    in_root "$root" "dpkg-query -W -f '\${source:Package} \${Package} \${Version}\n' |
        grep -E '^(llvm-toolchain-[0-9]+|llvm-defaults|wasi-libc) ' | sort" | tee "$out/llvm-packages.txt"
    changes=/build/first/cardio-risk-calc_${version}_$(in_root "$root" "dpkg --print-architecture").changes
    package_tests_ran
}

built_again_the_same() {
    echo "another path, TZ=Asia/Kolkata, LC_ALL=C.UTF-8, umask 0002"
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
    cat "$out/reproducible.txt"
    ! grep -q DIFFERENT "$out/reproducible.txt"
}

lintian_finds_nothing_new() {
    apt_install lintian || return 1
    in_root "$root" "lintian --version; lintian -EviIL +pedantic --show-overrides --tag-display-limit 0 $changes" \
        >"$out/lintian.txt" 2>&1 || true
    grep -E '^([EWIPXO]: |Lintian v)' "$out/lintian.txt" | sort -u
    echo "expected on $release (see test-debian.sh): ${expected_tags[$release]:-none}" | sed 's/|/; /g'
    local findings
    findings=$(lintian_findings "$out/lintian.txt")
    [ -z "$findings" ] || { echo "FAIL: lintian: $findings"; return 1; }
}

blhc_finds_no_flag_missing() {
    apt_install blhc || return 1
    cp "$out/build.log" "$root/build/build.log"
    in_root "$root" "/build/first/cardio-risk-calc-$upstream/scripts/salsa-blhc.sh /build/build.log" \
        >"$out/blhc.txt" 2>&1 || true
    echo "(blhc as Salsa CI runs it: scripts/salsa-blhc.sh)"
    if [ -s "$out/blhc.txt" ]; then cat "$out/blhc.txt"; return 1; fi
    echo "no flag missing"
}

# Each test's verdict from autopkgtest's summary ("NAME PASS|FAIL|SKIP ...").
autopkgtest_passes() {
    apt_install autopkgtest || return 1
    local status=0 name result detail
    waiting_for_apt in_root "$root" "rm -rf /build/autopkgtest; autopkgtest --output-dir /build/autopkgtest $changes -- null" \
        >"$out/autopkgtest.log" 2>&1 ||
        status=1
    cp -r "$root/build/autopkgtest" "$out/autopkgtest" 2>/dev/null || true
    cat "$out/autopkgtest/summary" 2>/dev/null || { tail -20 "$out/autopkgtest.log"; return 1; }
    while read -r name result detail; do
        case $result in
            PASS) verdict "autopkgtest $name" passed ;;
            SKIP) verdict "autopkgtest $name" skipped "$detail" ;;
            *) verdict "autopkgtest $name" failed "$result $detail" ;;
        esac
    done <"$out/autopkgtest/summary"
    return "$status"
}

# In the untouched copy of the root, from the release tarball's tree in its
# /tmp, which the comparison of its files leaves aside.
installed_and_purged() {
    local bare=$root-bare
    mount_system "$bare"
    mkdir -p "$bare/tmp/debs" "$bare/tmp/source"
    cp "$root"/build/first/*.deb "$bare/tmp/debs/"
    rm -f "$bare"/tmp/debs/*-dbgsym_*.deb
    tar -xJf "$source_dir/$tarball" -C "$bare/tmp/source" --strip-components=1
    in_root "$bare" "/tmp/source/tests/package/install_and_purge_test.sh /tmp/debs" 2>&1 | tee "$out/install-purge.txt"
    [ "${PIPESTATUS[0]}" -eq 0 ]
}

web_package_is_make_web() {
    in_root "$root" "cd /build && mkdir -p upstream && tar -xJf src/$tarball -C upstream --strip-components=1 &&
        cd upstream && make web >/build/make-web.log 2>&1 &&
        dpkg-deb -x /build/first/cardio-risk-calc-web_${version}_all.deb /build/web-package &&
        cmp build-web/cardio-risk-calc.html /build/web-package/usr/share/cardio-risk-calc-web/cardio-risk-calc.html &&
        (cd build-web && sha256sum cardio-risk-calc.html site/*) >/tmp/make-web.sums &&
        (cd /build/web-package/usr/share/cardio-risk-calc-web && sha256sum cardio-risk-calc.html site/*) >/tmp/package.sums &&
        cmp /tmp/make-web.sums /tmp/package.sums && cat /tmp/package.sums" >"$out/web.txt" 2>&1 ||
        { cat "$out/web.txt"; tail -20 "$root/build/make-web.log" 2>/dev/null; return 1; }
    sed 's/^/same bytes: /' "$out/web.txt"
}

check_release() {
    fresh_root || return 1
    copy_root "$root" "$root-bare"
    mount_system "$root"
    tree=/build/first/cardio-risk-calc-$upstream
    local status=0
    step "1. built offline from $dsc" release_built_offline || return 1
    step "2. built again elsewhere: the same bytes" built_again_the_same || status=1
    step "3. lintian -EviIL +pedantic --show-overrides on the .changes" lintian_finds_nothing_new || status=1
    step "4. blhc --all --debian" blhc_finds_no_flag_missing || status=1
    step "5. autopkgtest" autopkgtest_passes || status=1
    step "6. installed with apt into an untouched root, started, purged" installed_and_purged || status=1
    step "7. the web package's files against make web from the same tarball" web_package_is_make_web || status=1
    return "$status"
}

# The native build's steps, 1 and 2 above.
native_built_arch_only() {
    build_offline --arch-only -B || return 1
    package_tests_ran
}

native_window_calculates() {
    local arch=$1
    apt_install "/build/first/cardio-risk-calc_${version}_$arch.deb" xvfb at-spi2-core dbus gir1.2-atspi-2.0 \
        python3 python3-gi imagemagick x11-utils || return 1
    in_root "$root" "cd $tree && WINDOW_PICTURE=/build/window.png debian/tests/window-calculates" 2>&1 |
        tee "$out/window.txt"
    [ "${PIPESTATUS[0]}" -eq 0 ] || return 1
    cp "$root/build/window.png" "$out/window-$arch.png"
    echo "the window after the last calculation: $out/window-$arch.png"
}

check_native_build() { # architecture
    local arch=$1
    if [ -n "$(emulator "$arch")" ]; then
        verdict "the whole run" skipped "this $(dpkg --print-architecture) machine does not run $arch's programs itself"
        return 77
    fi
    fresh_root "$arch" || return 1
    mount_system "$root"
    tree=/build/first/cardio-risk-calc-$upstream
    step "1. built arch-only (dpkg-buildpackage -B) offline from $dsc on Debian 13 $arch" native_built_arch_only ||
        return 1
    step "2. the installed program's window under Xvfb (debian/tests/window-calculates)" \
        native_window_calculates "$arch"
}

# The cross build's steps, 1 to 4 above.
cross_built_offline() { # architecture
    local arch=$1 cross_packages='' add_arch=true
    if [ -n "$arch_option" ]; then
        cross_packages="crossbuild-essential-$arch qemu-user"
        add_arch="dpkg --add-architecture $arch"
    else
        echo "$arch is this machine's architecture: everything below is built and run natively"
    fi
    # This machine's Qt for its own window beside ARCH's; Xvfb, xdotool,
    # ImageMagick and AT-SPI to drive, read and picture both.
    waiting_for_apt in_root "$root" "export DEBIAN_FRONTEND=noninteractive; $add_arch && apt-get update -qq &&
        apt-get install -y -qq --no-install-recommends build-essential dpkg-dev $cross_packages qt6-base-dev \
        xvfb xauth xdotool imagemagick x11-utils at-spi2-core dbus gir1.2-atspi-2.0 python3-gi python3 >/dev/null" \
        >"$out/tools.log" 2>&1 || { tail -30 "$out/tools.log"; return 1; }
    build_offline "$arch_option --arch-only" "$arch_option -B" || return 1
    grep -E 'tests (passed|are built)' "$out/build.log" || true
    [ -n "$arch_option" ] || package_tests_ran
}

cross_package_tests_pass() { # architecture
    local gnu_type status=0
    gnu_type=$(in_root "$root" "dpkg-architecture -a $1 -qDEB_HOST_GNU_TYPE 2>/dev/null")
    in_root_offline "$root" "$tree/tests/cross/quick_tests.sh $tree/obj-$gnu_type $1" 2>&1 | tee "$out/package-tests.txt"
    status=${PIPESTATUS[0]}
    cp "$root$tree/obj-$gnu_type/quick-tests.txt" "$out/package-quick-tests.txt" 2>/dev/null || true
    ctest_verdicts "the package build's quick tests under the emulator" "$out/package-quick-tests.txt" \
        "$tree/obj-$gnu_type"
    return "$status"
}

cross_deb_is_for() { # architecture
    local arch=$1 deb=/build/first/cardio-risk-calc_${version}_$1.deb found file status=0
    in_root "$root" "dpkg-deb -I $deb && dpkg-deb -c $deb >/build/contents.txt &&
        rm -rf /build/deb && dpkg-deb -x $deb /build/deb" >"$out/deb-info.txt" 2>&1 || status=1
    cat "$out/deb-info.txt"
    cp "$root/build/contents.txt" "$out/deb-contents.txt"
    found=$(in_root "$root" "dpkg-deb -f $deb Architecture")
    echo "Architecture: $found"
    [ "$found" = "$arch" ] || { echo "FAIL: the package is for $found"; status=1; }
    found=$(in_root "$root" "readelf -h /build/deb/usr/bin/cardio-risk-calc" | sed -n 's/^ *Machine: *//p')
    echo "usr/bin/cardio-risk-calc: ELF machine $found"
    [ "$found" = "${elf_machine[$arch]}" ] || { echo "FAIL: not ${elf_machine[$arch]}"; status=1; }
    for file in usr/share/applications/org.example.CardioRiskCalc.desktop \
        usr/share/metainfo/org.example.CardioRiskCalc.metainfo.xml \
        usr/share/icons/hicolor/scalable/apps/org.example.CardioRiskCalc.svg \
        usr/share/icons/hicolor/48x48/apps/org.example.CardioRiskCalc.png; do
        if grep -q " \./$file\$" "$out/deb-contents.txt"; then echo "in the package: /$file"
        else echo "FAIL: no /$file in the package"; status=1; fi
    done
    return "$status"
}

cross_whole_program_works() { # architecture
    local arch=$1 status=0
    in_root "$root" "rm -rf /build/upstream && mkdir -p /build/upstream &&
        tar -xJf /build/src/$tarball -C /build/upstream --strip-components=1 &&
        cd /build/upstream && JOBS=$(nproc) tests/cross/whole_program_test.sh $arch /build/cross" 2>&1 |
        tee "$out/whole-program.txt"
    status=${PIPESTATUS[0]}
    cp "$root"/build/cross/*.png "$out/" 2>/dev/null || true
    cp "$root/build/cross/$arch/quick-tests.txt" "$out/quick-tests-$arch.txt" 2>/dev/null || true
    ctest_verdicts "the whole program's quick tests" "$out/quick-tests-$arch.txt" "/build/cross/$arch"
    echo "pictures: $(cd "$out" && ls ./*.png | tr '\n' ' ')in $out"
    return "$status"
}

check_cross_build() { # architecture
    local arch=$1 status=0
    arch_option=
    [ "$arch" = "$(dpkg --print-architecture)" ] || arch_option="-a $arch"
    fresh_root || return 1
    mount_system "$root"
    tree=/build/first/cardio-risk-calc-$upstream
    step "1. built offline (dpkg-buildpackage $arch_option -B) from $dsc on Debian 13 $(dpkg --print-architecture)" \
        cross_built_offline "$arch" || return 1
    if [ -n "$arch_option" ]; then
        step "2. the package build's quick tests, from its tree, under the emulator" cross_package_tests_pass "$arch" ||
            status=1
    fi
    step "3. the program's package, read without installing it" cross_deb_is_for "$arch" || status=1
    step "4. the hardened Release with CMake from the release tarball, and its window" \
        cross_whole_program_works "$arch" || status=1
    return "$status"
}

for run in "${runs[@]}"; do
    start=$SECONDS
    case $run in
        native-*) check=check_native_build release=trixie arch=${run#native-} ;;
        cross-*) check=check_cross_build release=trixie arch=${run#cross-} ;;
        *) check=check_release release=$run arch= ;;
    esac
    if [ -n "$arch" ] && [ -z "${triple[$arch]+set}" ] || [ -n "${triple[$run]+set}" ]; then
        echo "test-debian: '$run' is neither a release nor native-ARCH or cross-ARCH of ${all_arches[*]}" >&2
        exit 2
    fi
    root=$work/$run out=$reports/$run
    echo "=== $run: the Debian checks of $dsc on $release${arch:+, $arch}"
    status=0
    "$check" ${arch:+"$arch"} || status=$?
    case $status in
        0) verdict "the whole run" passed "$(seconds_text $((SECONDS - start)))" ;;
        77) ;;
        *) verdict "the whole run" failed "$(seconds_text $((SECONDS - start))) (reports in $out)" ;;
    esac
    remove_roots
done
"$repo/scripts/suites.sh" summary "the Debian checks of $dsc" "${runs[@]}"
