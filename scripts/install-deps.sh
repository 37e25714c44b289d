#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when any is missing.
set -euo pipefail
# Building: the compilers and tools, and libncurses-dev for libtinfo (its static library too).
build=(g++ clang cmake ninja-build pkg-config libncurses-dev)
# Testing: the test and benchmark libraries, libvterm for the end-to-end terminal, ncurses-term
# for the terminal entries the tests run on (xterm-16color, rxvt, tmux), tmux for resizes on a
# terminal that keeps its cells, less for the comparison.
testing=(libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev ncurses-term tmux less)
packages=("${build[@]}" "${testing[@]}")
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
