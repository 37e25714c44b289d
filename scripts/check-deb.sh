#!/usr/bin/env bash
# Checks the Debian package in DEB_DIR: lintian reports no error, and the programs unpacked with
# dpkg -x into a scratch directory run from there: quire answers --version, quire-book makes a
# small book on the unpacked quire-viewer, and the book runs; the maintainer scripts register
# quire as a pager below less and withdraw it on removal, which is tried in a scratch
# alternatives database.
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
dpkg -e "$deb" "$scratch/control"
grep -q 'update-alternatives --install /usr/bin/pager pager /usr/bin/quire 40' \
  "$scratch/control/postinst"
grep -q 'update-alternatives --remove pager /usr/bin/quire' "$scratch/control/prerm"
less_priority=$(update-alternatives --query pager 2> /dev/null |
  awk '/^Alternative: \/usr\/bin\/less$/ { getline; print $2 }')
[ -z "$less_priority" ] || [ "$less_priority" -gt 40 ]
# The scripts run against a scratch database and links, their paths taken to the unpacked tree.
alt=(update-alternatives --admindir "$scratch/admin" --altdir "$scratch/alt")
mkdir -p "$scratch/admin" "$scratch/alt"
unpacked_alt() {
  sed -e "s|update-alternatives |${alt[*]} |" -e "s| /usr/| $scratch/root/usr/|g" \
      -e "s|^#DEBHELPER#||" "$scratch/control/$1" > "$scratch/$1"
  sh "$scratch/$1" "$2" > /dev/null 2>&1
}
unpacked_alt postinst configure
"${alt[@]}" --query pager | grep -qx "Value: $scratch/root/usr/bin/quire"
unpacked_alt prerm upgrade
"${alt[@]}" --query pager > /dev/null
unpacked_alt prerm remove
if "${alt[@]}" --query pager > /dev/null 2>&1; then
  echo "check-deb: the pager alternative is left after removal" >&2
  exit 1
fi
echo "check-deb: $deb is lintian-clean, its programs run and it offers quire as a pager"
