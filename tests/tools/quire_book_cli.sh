#!/bin/sh
# quire-book from the command line: image, dump, attach, extract, build; errors exit 1 and leave
# no output file behind; outputs that are not regular files are refused and left as they are.
# Usage: quire_book_cli.sh QUIRE_BOOK MANUAL_SOURCE QUIRE QUIRE_VIEWER
set -u
tool=$1
manual=$2
viewer=$3
book_viewer=$4
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" --version | grep -q '^quire-book ' || fail "--version"
"$tool" --help | grep -q 'quire-book build SOURCE' || fail "--help"

"$tool" image "$manual" -o "$dir/manual.img" > "$dir/out" || fail "image"
grep -q 'bytes raw, .* stored' "$dir/out" || fail "image prints the sizes"
[ "$(wc -c < "$dir/manual.img")" -eq 165984 ] || fail "image size"
"$tool" dump "$dir/manual.img" | grep -q '^LineCount' || fail "dump of an image"

printf 'a stand-in viewer\n' > "$dir/stand-in"
for other in "$dir/stand-in" /bin/true "$tool"; do
  "$tool" attach "$dir/manual.img" -o "$dir/book" --viewer "$other" 2> "$dir/err" && fail "attach to $other"
  grep -q "$other: not a Quire viewer" "$dir/err" || fail "not a viewer text: $(cat "$dir/err")"
  [ ! -e "$dir/book" ] || fail "output left behind for $other"
done
cp "$viewer" "$dir/viewer"
"$tool" attach "$dir/manual.img" -o "$dir/book" --viewer "$dir/viewer" || fail "attach"
[ -x "$dir/book" ] || fail "attach makes an executable"
"$tool" extract "$dir/book" -o "$dir/back.img" || fail "extract"
cmp -s "$dir/manual.img" "$dir/back.img" || fail "extract gives back the attached image"
"$tool" dump "$dir/book" | grep -q '^SectionCount' || fail "dump of a book executable"
"$tool" build "$manual" -o "$dir/built" --viewer "$dir/viewer" > /dev/null || fail "build"
cmp -s "$dir/book" "$dir/built" || fail "build equals image then attach"

# Without --viewer books go on quire-viewer beside quire-book (smaller than quire, which carries
# the readers and the manual); without it there, on quire beside quire-book.
"$tool" build "$manual" -o "$dir/default" > /dev/null || fail "build on the default viewer"
"$tool" attach "$dir/manual.img" -o "$dir/on-viewer" --viewer "$book_viewer" || fail "attach to quire-viewer"
cmp -s "$dir/default" "$dir/on-viewer" || fail "the default viewer is not quire-viewer"
[ "$(wc -c < "$dir/default")" -lt "$(wc -c < "$dir/built")" ] || fail "a book on quire-viewer is not smaller"
mkdir "$dir/bin" && cp "$tool" "$dir/bin/quire-book" && cp "$viewer" "$dir/bin/quire"
"$dir/bin/quire-book" build "$manual" -o "$dir/fallback" > /dev/null || fail "build with quire beside"
cmp -s "$dir/fallback" "$dir/built" || fail "without quire-viewer the viewer is not quire beside"
rm -r "$dir/bin" "$dir/default" "$dir/on-viewer" "$dir/fallback"

printf '@title ok\nsnow \342\230\203\n' > "$dir/bad.qb"
"$tool" image "$dir/bad.qb" -o "$dir/bad.img" --strict 2> "$dir/err" && fail "a bad source succeeds"
grep -q "bad.qb:2:6: character U+2603 has no code page 437 form" "$dir/err" || fail "error text: $(cat "$dir/err")"
[ ! -e "$dir/bad.img" ] || fail "output left behind"
[ "$(ls "$dir" | grep -c tmp)" -eq 0 ] || fail "temporary file left behind"

# Typography: stand-ins and one warning that counts them; --strict lists every place instead.
printf '\342\200\234Quoted,\342\200\235 she said \342\200\224 twice:\n\342\200\234again\342\200\235\n' > "$dir/quotes.qb"
"$tool" image "$dir/quotes.qb" -o "$dir/quotes.img" > /dev/null 2> "$dir/err" || fail "curly quotes: $(cat "$dir/err")"
[ "$(wc -l < "$dir/err")" -eq 1 ] || fail "not one warning: $(cat "$dir/err")"
grep -qF 'quotes.qb: warning: 5 characters without a code page 437 form written as stand-ins' "$dir/err" || fail "warning text: $(cat "$dir/err")"
grep -qF '(U+201C) as " 2 times' "$dir/err" && grep -qF '(U+2014) as -- once' "$dir/err" || fail "counts: $(cat "$dir/err")"
"$tool" dump "$dir/quotes.img" | grep -qF '|"Quoted," she said -- twice: "again"|' || fail "stand-ins in the book"
"$tool" image "$dir/quotes.qb" -o "$dir/strict.img" --strict 2> "$dir/err" && fail "curly quotes under --strict"
[ "$(cut -d: -f3,4 "$dir/err" | tr '\n' ' ')" = "1:1 1:9 1:20 2:1 2:7 " ] || fail "--strict places: $(cat "$dir/err")"
[ ! -e "$dir/strict.img" ] || fail "output left behind under --strict"

# Every error of a source at once, nothing written.
printf '@margin 99\n@chapter one\ntext\n@end\n' > "$dir/three.qb"
"$tool" build "$dir/three.qb" -o "$dir/three" --viewer "$dir/viewer" 2> "$dir/err" && fail "three errors succeed"
printf 'quire-book: %s: expected a number from 0 to 60\nquire-book: %s: unknown directive @chapter\nquire-book: %s: @end without a @verbatim, @picture or @backdrop to close\n' \
  "$dir/three.qb:1:9" "$dir/three.qb:2:2" "$dir/three.qb:4:1" | cmp -s - "$dir/err" || fail "three errors: $(cat "$dir/err")"
[ ! -e "$dir/three" ] || fail "output left behind for three errors"

# Standard input as the source.
"$tool" image - -o "$dir/stdin.img" < "$manual" > "$dir/out" || fail "image from standard input"
cmp -s "$dir/manual.img" "$dir/stdin.img" || fail "the image from standard input differs"
grep -q '^<stdin>: .* lines' "$dir/out" || fail "sizes name <stdin>: $(cat "$dir/out")"
printf 'ok\n@chapter\n' | "$tool" image - -o "$dir/stdin-bad.img" 2> "$dir/err" && fail "a bad source on standard input"
grep -qx 'quire-book: <stdin>:2:2: unknown directive @chapter' "$dir/err" || fail "stdin error: $(cat "$dir/err")"
cp "$manual" "$dir/piped.qb"
"$tool" image - -o "$dir/piped.qb" < "$dir/piped.qb" 2> "$dir/err" && fail "an image over the file on standard input"
cmp -s "$manual" "$dir/piped.qb" || fail "the file on standard input was overwritten"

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
# Shelves: several sources or images in one executable, listed by dump, written back by extract --all.
printf '@title Second\nThe second book.\n' > "$dir/second.qb"
"$tool" image "$dir/second.qb" -o "$dir/second.img" > /dev/null || fail "image of the second book"
"$tool" build "$manual" "$dir/second.qb" -o "$dir/shelf" --viewer "$dir/viewer" > "$dir/out" || fail "build a shelf"
[ "$(grep -c 'bytes raw' "$dir/out")" -eq 2 ] || fail "a shelf's build prints the sizes of each source"
"$tool" attach "$dir/manual.img" "$dir/second.img" -o "$dir/attached" --viewer "$dir/viewer" || fail "attach two images"
"$tool" dump "$dir/shelf" > "$dir/list"
grep -q '^Shelf of 2 books$' "$dir/list" || fail "dump of a shelf: $(head -3 "$dir/list")"
grep -q '^2 "second.qb" "Second"$' "$dir/list" || fail "dump lists the books: $(head -3 "$dir/list")"
grep -q '^Book 2 of 2: second.qb$' "$dir/list" || fail "dump shows each book"
"$tool" extract --all "$dir/shelf" -o "$dir/books" > "$dir/out" || fail "extract --all"
[ "$(cat "$dir/out")" = "$(printf '%s\n' "$dir/books/book01.img" "$dir/books/book02.img")" ] || fail "extract --all names: $(cat "$dir/out")"
cmp -s "$dir/manual.img" "$dir/books/book01.img" && cmp -s "$dir/second.img" "$dir/books/book02.img" || fail "extract --all gives back the images"
"$tool" extract "$dir/shelf" -o "$dir/one.img" 2> "$dir/err" && fail "extract of one image from a shelf"
grep -q "is a shelf of 2 books; extract --all" "$dir/err" || fail "shelf extract text: $(cat "$dir/err")"
"$tool" extract --all "$dir/book" -o "$dir/single" > /dev/null && cmp -s "$dir/manual.img" "$dir/single/book01.img" || fail "extract --all of a single book"
"$tool" image "$manual" "$dir/second.qb" -o "$dir/two.img" 2> "$dir/err" && fail "image of two sources"
grep -q "image takes one input file" "$dir/err" || fail "two sources text: $(cat "$dir/err")"
set -- ; i=0; while [ $i -lt 57 ]; do set -- "$@" "$dir/second.img"; i=$((i + 1)); done
"$tool" attach "$@" -o "$dir/full" --viewer "$dir/viewer" 2> "$dir/err" && fail "a shelf of 57 books"
grep -q "a shelf holds at most 56 books; 57 given" "$dir/err" || fail "57 books text: $(cat "$dir/err")"
[ ! -e "$dir/full" ] || fail "output left behind for 57 books"

# Volumes: a source too long for one book is refused, saying so, or split with --volumes.
{ echo "@title Long"; i=0; while [ $i -lt 1500 ]; do echo "@verbatim"; j=0; while [ $j -lt 8 ]; do echo "Line $j of block $i, long enough to fill the text blocks quickly."; j=$((j + 1)); done; echo "@end"; i=$((i + 1)); done; } > "$dir/long.qb"
"$tool" build "$dir/long.qb" -o "$dir/long" --viewer "$dir/viewer" 2> "$dir/err" && fail "a source too long for one book"
grep -q "bytes over; --volumes splits it into several books" "$dir/err" || fail "overflow text: $(cat "$dir/err")"
"$tool" build "$dir/long.qb" --volumes -o "$dir/long" --viewer "$dir/viewer" > "$dir/out" || fail "build --volumes"
"$tool" dump "$dir/long" > "$dir/long.list"
grep -q "^Shelf of [2-9] books$" "$dir/long.list" && grep -q "^2 \"long.qb\" \"Long 2/[2-9]\"$" "$dir/long.list" || fail "volumes: $(head -4 "$dir/long.list")"
"$tool" image "$dir/long.qb" --volumes -o "$dir/long.img" 2> /dev/null && fail "image --volumes"
# Their records (volume k of n of one set) go beside the images extract writes, and attach takes
# them back; without them the images are separate books, and one written for another is left out.
grep -q "^Volume 2 of [2-9] of set [0-9A-F]\{8\}$" "$dir/long.list" || fail "volume records: $(grep '^Volume' "$dir/long.list")"
"$tool" extract --all "$dir/long" -o "$dir/volumes" > "$dir/out" || fail "extract --all of volumes"
[ -f "$dir/volumes/book02.rec" ] || fail "extract --all writes the records: $(ls "$dir/volumes")"
"$tool" attach "$dir"/volumes/*.img -o "$dir/again" --viewer "$dir/viewer" || fail "attach volumes"
"$tool" dump "$dir/again" | grep '^Volume' > "$dir/again.records"
grep '^Volume' "$dir/long.list" | cmp -s - "$dir/again.records" || fail "records after attach: $(cat "$dir/again.records")"
cp "$dir/volumes/book02.rec" "$dir/volumes/book01.rec"
"$tool" attach "$dir"/volumes/*.img -o "$dir/again" --viewer "$dir/viewer" 2> "$dir/err" || fail "attach with a stray record"
grep -q "book01.rec: warning: written for another image; left out" "$dir/err" || fail "stray record text: $(cat "$dir/err")"
rm "$dir"/volumes/*.rec
"$tool" attach "$dir"/volumes/*.img -o "$dir/again" --viewer "$dir/viewer" || fail "attach volumes without records"
"$tool" dump "$dir/again" | grep -q '^Volume' && fail "records without their files"

# Outputs: a symbolic link is followed to its file; a FIFO or a device is refused and stays.
printf 'old\n' > "$dir/real.img"
chmod 640 "$dir/real.img"
ln -s real.img "$dir/link.img"
"$tool" image "$manual" -o "$dir/link.img" > /dev/null || fail "image through a symbolic link"
[ -L "$dir/link.img" ] || fail "the symbolic link was replaced"
cmp -s "$dir/manual.img" "$dir/real.img" || fail "the link's file did not get the image"
[ "$(stat -c %a "$dir/real.img")" = 640 ] || fail "mode not kept: $(stat -c %a "$dir/real.img")"
(umask 027 && "$tool" image "$manual" -o "$dir/new.img" > /dev/null) || fail "image to a new name"
[ "$(stat -c %a "$dir/new.img")" = 640 ] || fail "new file mode: $(stat -c %a "$dir/new.img")"
ln -s missing.img "$dir/dangling.img"
"$tool" image "$manual" -o "$dir/dangling.img" 2> "$dir/err" && fail "image through a link to nothing"
grep -q "dangling.img: symbolic link to nothing" "$dir/err" || fail "dangling text: $(cat "$dir/err")"
[ -L "$dir/dangling.img" ] && [ ! -e "$dir/missing.img" ] || fail "the dangling link was written through"
printf 'victim\n' > "$dir/victim"
for n in 0 1 2 3 4 5 6 7 8 9; do ln -s victim "$dir/out.img.tmp$n"; done
"$tool" image "$manual" -o "$dir/out.img" > /dev/null || fail "image beside planted links"
"$tool" image "$manual" -o "$dir/out.img" > /dev/null || fail "second image beside planted links"
[ "$(cat "$dir/victim")" = victim ] || fail "a planted link's target was overwritten"
mkfifo "$dir/fifo"
"$tool" image "$manual" -o "$dir/fifo" 2> "$dir/err" && fail "image to a FIFO"
grep -q "quire-book: $dir/fifo: not a regular file" "$dir/err" || fail "FIFO text: $(cat "$dir/err")"
[ -p "$dir/fifo" ] || fail "the FIFO was replaced"
"$tool" image "$manual" -o /dev/stdout 2> "$dir/err" | cmp -s - "$dir/manual.img" || fail "image to standard output"
grep -q 'bytes raw' "$dir/err" || fail "the sizes of an image on standard output: $(cat "$dir/err")"
if [ -w /dev ]; then
  "$tool" image "$manual" -o /dev/full 2> "$dir/err" && fail "image to /dev/full"
  grep -q "/dev/full: not a regular file" "$dir/err" || fail "device text: $(cat "$dir/err")"
  [ -c /dev/full ] || fail "/dev/full is no longer a device"
fi

# Inputs: a directory and endless devices are refused at once, naming them.
"$tool" image "$dir" -o "$dir/x.img" 2> "$dir/err" && fail "a directory as the source"
grep -q "quire-book: $dir: Is a directory" "$dir/err" || fail "directory text: $(cat "$dir/err")"
for endless in "image /dev/zero -o $dir/z.img" "dump /dev/zero"; do
  timeout 10 "$tool" $endless > /dev/null 2> "$dir/err"
  [ $? -eq 1 ] || fail "$endless did not end with an error"
  grep -q "/dev/zero: more than 64 MB" "$dir/err" || fail "$endless text: $(cat "$dir/err")"
done
head -c 10000000 /dev/zero | tr '\0' '\n' > "$dir/newlines.qb"
"$tool" image "$dir/newlines.qb" -o "$dir/n.img" 2> "$dir/err" && fail "10 MB of newlines"
grep -q "newlines.qb:16801:1: more than 16800 lines" "$dir/err" || fail "line limit: $(cat "$dir/err")"

# Messages show control bytes as \xNN; warnings leave the book made.
printf '@foo\033[31mX\rY\n' > "$dir/ctl.qb"
"$tool" image "$dir/ctl.qb" -o "$dir/ctl.img" 2> "$dir/err" && fail "an unknown directive"
grep -qF 'ctl.qb:1:2: unknown directive @foo\x1B[31mX\x0DY' "$dir/err" || fail "control text: $(cat "$dir/err")"
[ "$(tr -d '\033\r' < "$dir/err")" = "$(cat "$dir/err")" ] || fail "a raw control byte in the message"
printf '@title A\n@title B\ntext\n' > "$dir/twice.qb"
"$tool" image "$dir/twice.qb" -o "$dir/twice.img" > /dev/null 2> "$dir/err" || fail "a field given twice"
grep -q "twice.qb:2:1: warning: header field @title given again" "$dir/err" || fail "warning: $(cat "$dir/err")"
# A file's name in the size report is shown as in every message: control bytes as \xNN, a
# bidirectional control as U+NNNN; extract --all lists the files it writes the same way.
named="$dir/n$(printf '\033]0;PWN\007\342\200\256').txt"
printf 'text\n' > "$named"
"$tool" image "$named" -o "$dir/named.img" > "$dir/out" 2>&1 || fail "a source with controls in its name"
grep -qF 'n\x1B]0;PWN\x07U+202E.txt: 1 lines' "$dir/out" || fail "size report: $(cat "$dir/out")"
[ "$(tr -d '\033\007' < "$dir/out")" = "$(cat "$dir/out")" ] || fail "a raw control byte in the size report"
"$tool" build "$named" -o "$dir/named" --viewer "$dir/viewer" > "$dir/out" 2>&1 || fail "build of it"
grep -qF 'n\x1B]0;PWN\x07U+202E.txt: 1 lines' "$dir/out" || fail "build size report: $(cat "$dir/out")"
shelf_dir="$dir/out$(printf '\033')dir"
"$tool" extract --all "$dir/named" -o "$shelf_dir" > "$dir/out" || fail "extract --all into a named directory"
grep -qF 'out\x1Bdir/book01.img' "$dir/out" || fail "extract --all list: $(cat "$dir/out")"
echo "quire-book command line: ok"
