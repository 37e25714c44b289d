#!/usr/bin/env bash
# Checks the Debian package in DEB_DIR: lintian reports no error, and the programs unpacked with
# dpkg -x into a scratch directory run from there: quire answers --version, quire-book makes a
# small book on the unpacked quire-viewer, and the book runs.
# Usage: scripts/check-deb.sh DEB_DIR
set -euo pipefail
dir=${1:?usage: scripts/check-deb.sh DEB_DIR}
version=$(dpkg-parsechangelog -l "$(dirname "$0")/../debian/changelog" -S Version)
deb=$dir/quire_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).deb
lintian --fail-on error "$deb"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch/root"
"$scratch/root/usr/bin/quire" --version | grep -qx "quire $version"
printf '@title Package check\nA small book.\n' > "$scratch/small.qb"
"$scratch/root/usr/bin/quire-book" build "$scratch/small.qb" -o "$scratch/small" > /dev/null
"$scratch/root/usr/bin/quire-book" dump "$scratch/small" | grep -q '|A small book.|'
"$scratch/small" --version | grep -qx "quire $version"
cmp -s <("$scratch/root/usr/bin/quire-book" build "$scratch/small.qb" -o /dev/stdout 2> /dev/null) \
  <("$scratch/root/usr/bin/quire-book" build "$scratch/small.qb" -o /dev/stdout \
    --viewer "$scratch/root/usr/libexec/quire/quire-viewer" 2> /dev/null)
echo "check-deb: $deb is lintian-clean and its programs run"
