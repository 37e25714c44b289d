#!/bin/sh
# make install's layout under DESTDIR and a prefix, with stripped programs that work from there,
# and make uninstall, which leaves the tree as it was: directories that install created go, the
# prefix's missing parents included; directories that were there before stay, even when empty,
# and so does what others put there.
# Usage: install_layout.sh SOURCE_DIR BUILD_DIR
set -u
source=$1
build=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir" "$dir.untouched" "$dir.before" "$dir.after"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
prefix=/opt/new/quire-layout
root=$dir$prefix

mkdir -p "$dir/opt"
(cd "$dir" && find . | sort) > "$dir.untouched"
DESTDIR=$dir "$source/scripts/install.sh" install "$build" "$prefix" > /dev/null || fail "install"
DESTDIR=$dir "$source/scripts/install.sh" uninstall "$build" "$prefix" || fail "uninstall"
(cd "$dir" && find . | sort) | diff "$dir.untouched" - ||
  fail "uninstall left directories that install created above the prefix"

mkdir -p "$root/share/man/man5" "$root/share/doc/other"
echo kept > "$root/share/doc/other/file"
(cd "$dir" && find . | sort) > "$dir.before"

DESTDIR=$dir "$source/scripts/install.sh" install "$build" "$prefix" > /dev/null || fail "install"
for file in bin/quire bin/quire-book libexec/quire/quire-viewer share/quire/HELP.DOC share/quire/manual.qb \
    share/man/man1/quire.1 share/man/man1/quire-book.1 share/man/man5/quire-book.5 \
    share/doc/quire/README.md share/doc/quire/LICENSE share/doc/quire/book-format.md; do
  [ -f "$root/$file" ] || fail "$file is not installed"
done
for program in bin/quire bin/quire-book libexec/quire/quire-viewer; do
  readelf -S "$root/$program" | grep -q '\.symtab' && fail "$program is not stripped"
done
"$root/bin/quire" --version | grep -q '^quire ' || fail "the installed quire does not answer --version"
"$root/bin/quire-book" build "$root/share/quire/manual.qb" -o "$dir/manual" > /dev/null ||
  fail "the installed quire-book does not build the installed manual"
"$root/bin/quire-book" dump "$dir/manual" | grep -q '^SectionCount' || fail "dump of the built book"
"$root/bin/quire-book" build "$root/share/quire/manual.qb" -o "$dir/on-viewer" \
  --viewer "$root/libexec/quire/quire-viewer" > /dev/null || fail "attach to the installed viewer"
cmp -s "$dir/manual" "$dir/on-viewer" || fail "the installed quire-book does not use the installed viewer"
rm "$dir/on-viewer"
rm "$dir/manual"

DESTDIR=$dir "$source/scripts/install.sh" uninstall "$build" "$prefix" || fail "uninstall"
(cd "$dir" && find . | sort) > "$dir.after"
diff "$dir.before" "$dir.after" || fail "uninstall did not leave the tree as it was"
DESTDIR=$dir "$source/scripts/install.sh" uninstall "$build" "$prefix" 2> /dev/null &&
  fail "a second uninstall succeeds with nothing installed"
echo "install layout: ok"
