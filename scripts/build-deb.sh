#!/usr/bin/env bash
# Builds the Debian package from debian/ in a copy of the tree (dpkg-buildpackage writes its
# results beside the tree it builds) and leaves quire_VERSION_ARCH.deb in OUT_DIR; JOBS compile
# jobs at most (default: as many as processors).
# Usage: scripts/build-deb.sh OUT_DIR [JOBS]
set -euo pipefail
out=${1:?usage: scripts/build-deb.sh OUT_DIR [JOBS]}
jobs=${2:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
work=$(mktemp -d "$out/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/quire-$version
mkdir "$tree"
tar -C "$root" --exclude=./.git --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$tree" -xf -
(cd "$tree" && dpkg-buildpackage -us -uc -b "-j$jobs")
mv "$work/quire_${version}_${arch}.deb" "$out/"
echo "build-deb: $out/quire_${version}_${arch}.deb"
