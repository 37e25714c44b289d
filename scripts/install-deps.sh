#!/usr/bin/env bash
# Installs the Debian packages that one step needs, when any is missing.
#   build  what building and installing the two programs needs
#   test   that, and what the tests, benchmarks and fuzzers need (the default)
#   deb    that of build, and what making and checking the Debian package needs
set -euo pipefail
build=(g++ cmake ninja-build pkg-config libncurses-dev libcmark-gfm-dev
       libcmark-gfm-extensions-dev libutf8proc-dev zlib1g-dev liblzma-dev libzstd-dev libbz2-dev
       libxml2-dev libzip-dev)
test=(clang libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev less mandoc binutils
      ncurses-term tmux)
deb=(debhelper dpkg-dev fakeroot lintian)
case ${1:-test} in
  build) packages=("${build[@]}") ;;
  test) packages=("${build[@]}" "${test[@]}") ;;
  deb) packages=("${build[@]}" "${deb[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [build|test|deb]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y "${missing[@]}" >/dev/null 2>&1 || { apt-get update >/dev/null && apt-get install -y "${missing[@]}"; }
