# The Debian source package's parts, as scripts/build-debian-package.sh
# and scripts/test-debian.sh both build from them: the release tarball of
# HEAD (scripts/make-dist.sh) as the .orig.tar.xz, and HEAD's debian/
# beside it, so that one commit makes one package, whoever builds it.

# assemble_source_package DIR: writes DIR/cardio-risk-calc_UPSTREAM.orig.tar.xz
# and its unpacked tree with debian/ in it; sets version (the Debian
# version), upstream (its upstream part) and source_tree (the tree's path).
assemble_source_package() { # dir
    local repo dir=$1 tarball
    repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no -- debian)" ]; then
        echo "note: uncommitted changes in debian/ are not in the package, only HEAD's debian/" >&2
    fi
    version=$(git -C "$repo" show HEAD:debian/changelog | dpkg-parsechangelog -l - -S Version)
    upstream=${version%-*}
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    tarball=$("$repo/scripts/make-dist.sh" "$dir")
    mv "$tarball" "$dir/cardio-risk-calc_$upstream.orig.tar.xz"
    # Named by the Debian version's upstream part, which may carry a
    # maintainer's suffix (+ds, ~bpo) that the tarball's folder has not.
    source_tree=$dir/cardio-risk-calc-$upstream
    mkdir -p "$source_tree"
    tar -xJf "$dir/cardio-risk-calc_$upstream.orig.tar.xz" -C "$source_tree" --strip-components=1
    git -C "$repo" archive --format=tar --prefix=debian/ HEAD:debian | tar -xf - -C "$source_tree"
}
