#!/bin/sh
# UTF-8 books from the command line: a Cyrillic source makes one, its mark survives image, attach,
# extract, strip, volumes and shelves, dump shows its text as UTF-8, --encoding asks for either
# encoding, and a source of curly quotes stays the code page 437 book it was.
# Usage: utf8_books_cli.sh QUIRE_BOOK QUIRE_VIEWER
set -u
tool=$1
viewer=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The four bytes that end the header block (offset 165980) as hex.
mark() { od -An -tx1 -j165980 -N4 "$1" | tr -d ' \n'; }

privet=$(printf '\320\237\321\200\320\270\320\262\320\265\321\202')
printf '@title %s\n@section %s\n%s {b}world{/b}\n' "$privet" "$privet" "$privet" > "$dir/ru.qb"
"$tool" image "$dir/ru.qb" -o "$dir/ru.img" > /dev/null || fail "image of a Cyrillic source"
[ "$(mark "$dir/ru.img")" = 55380100 ] || fail "the UTF-8 mark: $(mark "$dir/ru.img")"
"$tool" dump "$dir/ru.img" > "$dir/dump" || fail "dump of a UTF-8 image"
grep -qF "BookTitle         \"$privet\"" "$dir/dump" || fail "dump title: $(head -8 "$dir/dump")"
grep -qF "literal text |$privet {b}world{/b}|" "$dir/dump" || fail "dump text: $(tail -2 "$dir/dump")"
grep -q '^TextEncoding      UTF-8' "$dir/dump" || fail "dump names the encoding"

# Attached, extracted, stripped: the image is the same bytes.
cp "$viewer" "$dir/viewer"
"$tool" attach "$dir/ru.img" -o "$dir/ru" --viewer "$dir/viewer" || fail "attach"
strip "$dir/ru" -o "$dir/stripped" || fail "strip"
objcopy --strip-debug "$dir/ru" "$dir/debugless" || fail "objcopy --strip-debug"
for book in "$dir/ru" "$dir/stripped" "$dir/debugless"; do
  "$tool" extract "$book" -o "$dir/back.img" || fail "extract from $book"
  cmp -s "$dir/ru.img" "$dir/back.img" || fail "extract of $book gives back another image"
done
"$tool" build "$dir/ru.qb" -o "$dir/built" --viewer "$dir/viewer" > /dev/null || fail "build"
cmp -s "$dir/ru" "$dir/built" || fail "build equals image then attach"

# A shelf: each image keeps its encoding; a Cyrillic file name makes a table of UTF-8 names.
printf '\342\200\234Quoted\342\200\235 \342\200\224 once\n' > "$dir/quotes.qb"
cp "$dir/ru.qb" "$dir/$privet.qb"
"$tool" build "$dir/quotes.qb" "$dir/$privet.qb" -o "$dir/shelf" --viewer "$dir/viewer" > /dev/null 2>&1 || fail "build a shelf"
"$tool" extract --all "$dir/shelf" -o "$dir/books" > /dev/null || fail "extract --all"
[ "$(mark "$dir/books/book01.img")" = 00000000 ] || fail "the code page 437 book of the shelf"
cmp -s "$dir/ru.img" "$dir/books/book02.img" || fail "the UTF-8 book of the shelf"
"$tool" dump "$dir/shelf" > "$dir/list"
grep -qxF "2 \"$privet.qb\" \"$privet\"" "$dir/list" || fail "shelf list: $(head -3 "$dir/list")"
grep -qxF "Book 2 of 2: $privet.qb" "$dir/list" || fail "shelf book line"
"$tool" attach "$dir/books/book01.img" "$dir/books/book02.img" -o "$dir/again" --viewer "$dir/viewer" || fail "attach the shelf's images"
"$tool" extract --all "$dir/again" -o "$dir/again-books" > /dev/null || fail "extract --all again"
cmp -s "$dir/ru.img" "$dir/again-books/book02.img" || fail "the mark through a second shelf"

# Volumes of a long Cyrillic source: every volume is UTF-8.
{ echo "@title $privet"; i=0; while [ $i -lt 1200 ]; do echo "@verbatim"; j=0; while [ $j -lt 8 ]; do echo "$privet $j $i $privet $privet $privet $privet $privet"; j=$((j + 1)); done; echo "@end"; i=$((i + 1)); done; } > "$dir/long.qb"
"$tool" build "$dir/long.qb" --volumes -o "$dir/long" --viewer "$dir/viewer" > /dev/null || fail "build --volumes"
"$tool" extract --all "$dir/long" -o "$dir/volumes" > "$dir/out" || fail "extract the volumes"
[ "$(wc -l < "$dir/out")" -ge 2 ] || fail "not several volumes: $(cat "$dir/out")"
for volume in $(cat "$dir/out"); do
  [ "$(mark "$volume")" = 55380100 ] || fail "volume $volume without the mark"
done
"$tool" dump "$dir/long" | grep -qF "\"$privet 2/" || fail "volume titles"

# --encoding: either encoding asked for; the default folds punctuation as before.
"$tool" image "$dir/quotes.qb" -o "$dir/quotes.img" > /dev/null 2>&1 || fail "curly quotes"
"$tool" image "$dir/quotes.qb" -o "$dir/quotes437.img" --encoding cp437 > /dev/null 2>&1 || fail "--encoding cp437"
cmp -s "$dir/quotes.img" "$dir/quotes437.img" || fail "curly quotes are not the code page 437 book"
[ "$(mark "$dir/quotes.img")" = 00000000 ] || fail "curly quotes made a UTF-8 book"
"$tool" image "$dir/quotes.qb" -o "$dir/quotes8.img" --encoding utf-8 > /dev/null 2> "$dir/err" || fail "--encoding utf-8"
[ ! -s "$dir/err" ] || fail "stand-ins in a UTF-8 book: $(cat "$dir/err")"
[ "$(mark "$dir/quotes8.img")" = 55380100 ] || fail "--encoding utf-8 without the mark"
"$tool" dump "$dir/quotes8.img" | grep -qF "$(printf '|\342\200\234Quoted\342\200\235 \342\200\224 once|')" || fail "UTF-8 quotes"
"$tool" image "$dir/ru.qb" -o "$dir/ru437.img" --encoding cp437 --strict 2> "$dir/err" && fail "--encoding cp437 --strict of Cyrillic"
grep -q "ru.qb:1:8: character U+041F has no code page 437 form" "$dir/err" || fail "strict text: $(cat "$dir/err")"
"$tool" image "$dir/ru.qb" -o "$dir/x.img" --encoding latin1 2> "$dir/err" && fail "an unknown encoding"
grep -q "encoding takes cp437 or utf-8, not latin1" "$dir/err" || fail "encoding text: $(cat "$dir/err")"
"$tool" dump "$dir/ru.img" --encoding utf-8 2> /dev/null && fail "--encoding with dump"

# A wrong mark is a damaged image.
cp "$dir/ru.img" "$dir/bad.img"
printf '\002' | dd of="$dir/bad.img" bs=1 seek=165982 conv=notrunc status=none
"$tool" attach "$dir/bad.img" -o "$dir/bad" --viewer "$dir/viewer" 2> "$dir/err" && fail "a wrong mark attaches"
grep -q "damaged book: encoding mark 55 38 02 00 is neither zero nor the UTF-8 mark" "$dir/err" || fail "mark text: $(cat "$dir/err")"
echo "UTF-8 books from the command line: ok"
