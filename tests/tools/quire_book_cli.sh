#!/bin/sh
# quire-book from the command line: image, dump, attach, extract, build; errors exit 1 and leave
# no output file behind. Usage: quire_book_cli.sh QUIRE_BOOK MANUAL_SOURCE VIEWER
set -u
tool=$1
manual=$2
viewer=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" --version | grep -q '^quire-book ' || fail "--version"
"$tool" --help | grep -q 'quire-book build SOURCE' || fail "--help"

"$tool" image "$manual" -o "$dir/manual.img" > "$dir/out" || fail "image"
grep -q 'bytes raw, .* stored' "$dir/out" || fail "image prints the sizes"
[ "$(wc -c < "$dir/manual.img")" -eq 165984 ] || fail "image size"
"$tool" dump "$dir/manual.img" | grep -q '^LineCount' || fail "dump of an image"

cp "$viewer" "$dir/viewer"
printf 'a stand-in viewer\n' > "$dir/script"
"$tool" attach "$dir/manual.img" -o "$dir/x" --viewer "$dir/script" 2> "$dir/err" && fail "attach to a script"
grep -q "script: not a little-endian ELF executable" "$dir/err" || fail "not-ELF text: $(cat "$dir/err")"
[ ! -e "$dir/x" ] || fail "output left behind for a viewer that is no ELF file"
"$tool" attach "$dir/manual.img" -o "$dir/book" --viewer "$dir/viewer" || fail "attach"
[ -x "$dir/book" ] || fail "attach makes an executable"
"$tool" extract "$dir/book" -o "$dir/back.img" || fail "extract"
cmp -s "$dir/manual.img" "$dir/back.img" || fail "extract gives back the attached image"
"$tool" dump "$dir/book" | grep -q '^SectionCount' || fail "dump of a book executable"
"$tool" build "$manual" -o "$dir/built" --viewer "$dir/viewer" > /dev/null || fail "build"
cmp -s "$dir/book" "$dir/built" || fail "build equals image then attach"

printf '@title ok\nsnow \342\230\203\n' > "$dir/bad.qb"
"$tool" image "$dir/bad.qb" -o "$dir/bad.img" 2> "$dir/err" && fail "a bad source succeeds"
grep -q "bad.qb:2:6: character U+2603 has no code page 437 form" "$dir/err" || fail "error text: $(cat "$dir/err")"
[ ! -e "$dir/bad.img" ] || fail "output left behind"
[ "$(ls "$dir" | grep -c tmp)" -eq 0 ] || fail "temporary file left behind"

head -c 100000 "$dir/book" > "$dir/cut"
"$tool" extract "$dir/cut" -o "$dir/cut.img" 2> "$dir/err" && fail "a damaged book extracts"
grep -q "damaged book: the book executable's ELF section table lies outside the file" "$dir/err" || fail "damage text: $(cat "$dir/err")"
[ ! -e "$dir/cut.img" ] || fail "output left behind for a damaged book"

# An image written by hand in the layout: one line "Hand made" in text block 1; the header
# block starts at 129024 (BlockLastLine[1] at +2463, LineCount at +2477, LineOffsets[1] at +2479).
head -c 165984 /dev/zero > "$dir/hand.img"
printf 'Hand made\r' | dd of="$dir/hand.img" conv=notrunc status=none
printf '\001\000' | dd of="$dir/hand.img" bs=1 seek=131487 conv=notrunc status=none
printf '\001\000' | dd of="$dir/hand.img" bs=1 seek=131501 conv=notrunc status=none
"$tool" attach "$dir/hand.img" -o "$dir/hand" --viewer "$dir/viewer" || fail "attach a hand-made image"
"$tool" dump "$dir/hand" | grep -q '|Hand made|' || fail "dump of the hand-made book"

printf '\377\377' | dd of="$dir/hand.img" bs=1 seek=131503 conv=notrunc status=none
"$tool" attach "$dir/hand.img" -o "$dir/bad" --viewer "$dir/viewer" 2> "$dir/err" && fail "a damaged image attaches"
grep -q "damaged book: LineOffsets\[1\] = 65535 lies outside text block 1" "$dir/err" || fail "damage text: $(cat "$dir/err")"
[ ! -e "$dir/bad" ] || fail "output left behind for a damaged image"

head -c 100 "$dir/manual.img" > "$dir/short.img"
"$tool" attach "$dir/short.img" -o "$dir/x" --viewer "$dir/viewer" 2> /dev/null && fail "a short image attaches"
"$tool" frobnicate 2> /dev/null && fail "an unknown command succeeds"
"$tool" frobnicate in.qb 2> "$dir/err"
grep -q "unknown command frobnicate" "$dir/err" || fail "unknown command text: $(cat "$dir/err")"
cp "$manual" "$dir/same.qb"
"$tool" image "$dir/same.qb" -o "$dir/./same.qb" 2> "$dir/err" && fail "an image over its own source"
grep -q "is the input file" "$dir/err" || fail "output over input text: $(cat "$dir/err")"
cmp -s "$manual" "$dir/same.qb" || fail "the source was overwritten"
echo "quire-book command line: ok"
