#!/bin/sh
# make install and make uninstall. install puts a build under DESTDIR/PREFIX with its programs
# stripped and records every file it put there and every directory it created; uninstall removes
# exactly those files, and those directories when they are empty again.
# Usage: scripts/install.sh install|uninstall BUILD PREFIX   (DESTDIR from the environment)
set -eu
action=${1:?usage: scripts/install.sh install|uninstall BUILD PREFIX}
build=${2:?usage: scripts/install.sh install|uninstall BUILD PREFIX}
prefix=${3:?usage: scripts/install.sh install|uninstall BUILD PREFIX}
root=${DESTDIR:-}$prefix
record=$build/install-record-$(printf '%s' "$root" | cksum | cut -d ' ' -f 1).txt

case $action in
install)
  # The directories install may create, each after its parent; removed in the reverse order.
  created=
  for dir in "$root" "$root/bin" "$root/libexec" "$root/libexec/quire" "$root/share" \
      "$root/share/quire" "$root/share/man" "$root/share/man/man1" "$root/share/man/man5" \
      "$root/share/doc" "$root/share/doc/quire"; do
    [ -d "$dir" ] || created="d $dir
$created"
  done
  # Missing parents of the prefix are created too, and removed after it.
  dir=$(dirname "$root")
  while [ ! -d "$dir" ]; do
    created="${created}d $dir
"
    dir=$(dirname "$dir")
  done
  cmake --install "$build" --prefix "$prefix" --strip
  # The manifest names the files without DESTDIR and without a line end after the last.
  { awk -v destdir="${DESTDIR:-}" '{ print "f " destdir $0 }' "$build/install_manifest.txt"
    printf '%s' "$created"; } > "$record"
  ;;
uninstall)
  if [ ! -f "$record" ]; then
    echo "uninstall: nothing was installed under $root from $build" >&2
    exit 1
  fi
  sed -n 's/^f //p' "$record" | while IFS= read -r file; do rm -f "$file"; done
  sed -n 's/^d //p' "$record" | while IFS= read -r dir; do rmdir "$dir" 2> /dev/null || true; done
  rm -f "$record"
  ;;
*)
  echo "usage: scripts/install.sh install|uninstall BUILD PREFIX" >&2
  exit 2
  ;;
esac
