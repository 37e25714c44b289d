#!/bin/sh
# quire-book with Markdown and plain text: the kind from the extension or --from, warnings as
# "quire-book: FILE:LINE:COL: warning: ..." lines on standard error, stand-ins in one warning or
# refused under --strict, every error at once, standard input, options refused where they do not
# belong, and this project's README and documents built as books.
# Usage: authoring_cli.sh QUIRE_BOOK README DOCS_DIR
set -u
tool=$1
readme=$2
docs=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" image "$readme" -o "$dir/readme.img" > /dev/null 2> "$dir/err" || fail "README: $(cat "$dir/err")"
"$tool" dump "$dir/readme.img" | grep -q '^BookTitle *"Quire"' || fail "README's title"
for doc in "$docs"/*.md; do
  "$tool" image "$doc" -o "$dir/doc.img" > /dev/null 2> "$dir/err" || fail "$doc: $(cat "$dir/err")"
done

# Curly quotes: one warning that counts them; under --strict an error at every place.
printf '# \342\200\234Notes\342\200\235\n\nShe said \342\200\224 \342\200\230twice\342\200\231.\n' > "$dir/quotes.md"
"$tool" image "$dir/quotes.md" -o "$dir/quotes.img" > /dev/null 2> "$dir/err" || fail "quotes.md: $(cat "$dir/err")"
[ "$(wc -l < "$dir/err")" -eq 1 ] || fail "not one warning: $(cat "$dir/err")"
grep -qF "quotes.md: warning: 5 characters without a code page 437 form written as stand-ins" "$dir/err" ||
  fail "stand-in warning: $(cat "$dir/err")"
"$tool" dump "$dir/quotes.img" | grep -qF "|She said -- 'twice'.|" || fail "stand-ins in the book"
"$tool" image "$dir/quotes.md" -o "$dir/strict.img" --strict 2> "$dir/err" && fail "quotes.md under --strict"
[ "$(cut -d: -f3,4 "$dir/err" | tr '\n' ' ')" = "1:3 1:9 3:10 3:12 3:18 " ] || fail "--strict places: $(cat "$dir/err")"
[ ! -e "$dir/strict.img" ] || fail "output left behind under --strict"

# Every error at once, in the order of their places, and nothing written.
printf -- '---\nmargin: 99\nprint: 7\n---\nok \377\n' > "$dir/three.md"
"$tool" build "$dir/three.md" -o "$dir/three" 2> "$dir/err" && fail "three errors succeed"
printf 'quire-book: %s: expected a number from 0 to 60\nquire-book: %s: expected a number from 0 to 2\nquire-book: %s: invalid UTF-8\n' \
  "$dir/three.md:2:9" "$dir/three.md:3:8" "$dir/three.md:5:4" | cmp -s - "$dir/err" || fail "three errors: $(cat "$dir/err")"
[ ! -e "$dir/three" ] || fail "output left behind for three errors"

# Standard input: a book source unless --from names another kind; messages name <stdin>.
printf '# Piped\n\n*x*\n' | "$tool" image - --from markdown -o "$dir/piped.img" > /dev/null || fail "Markdown from standard input"
"$tool" dump "$dir/piped.img" | grep -q '|{i}x{/i}|' || fail "standard input read as Markdown"
printf '# Piped\n' | "$tool" image - -o "$dir/piped.img" > /dev/null || fail "a book source from standard input"
"$tool" dump "$dir/piped.img" | grep -q '|# Piped|' || fail "standard input read as a book source"
printf 'a\n\342\200\224\n' | "$tool" image - --from text --strict -o "$dir/piped.img" 2> "$dir/err" && fail "--strict on standard input"
grep -qx 'quire-book: <stdin>:2:1: character U+2014 has no code page 437 form' "$dir/err" || fail "stdin error: $(cat "$dir/err")"

printf '# Notes\n\n<div>left out</div>\n\n*fine*\n' > "$dir/notes.md"
"$tool" image "$dir/notes.md" -o "$dir/notes.img" > /dev/null 2> "$dir/err" || fail "notes.md"
[ "$(cat "$dir/err")" = "quire-book: $dir/notes.md:3:1: warning: an HTML block is left out" ] ||
  fail "warning line: $(cat "$dir/err")"
"$tool" dump "$dir/notes.img" | grep -q '|{i}fine{/i}|' || fail ".md is read as Markdown"

cp "$dir/notes.md" "$dir/notes.txt"
"$tool" image "$dir/notes.txt" -o "$dir/text.img" > /dev/null || fail "notes.txt"
"$tool" dump "$dir/text.img" | grep -q '|# Notes|' || fail ".txt is read as plain text"
"$tool" image "$dir/notes.txt" --from markdown -o "$dir/md.img" > /dev/null 2>&1 || fail "--from"
"$tool" dump "$dir/md.img" | grep -q '|{i}fine{/i}|' || fail "--from markdown"

for i in $(seq 60); do printf 'love \342\231\245\n'; done > "$dir/hearts.txt"
"$tool" image "$dir/hearts.txt" -o "$dir/hearts.img" > /dev/null 2> "$dir/err" || fail "hearts.txt"
[ "$(grep -c ': warning: ' "$dir/err")" -eq 50 ] || fail "the first 50 warnings: $(cat "$dir/err")"
tail -n 1 "$dir/err" | grep -q "hearts.txt: 10 more warnings" || fail "the count of the rest"

printf '@title Book\nText\n' > "$dir/book.qb"
for args in "$dir/book.qb --sections 2" "$dir/notes.md --verbatim" "$dir/notes.md --sections 9" \
            "$dir/notes.md --from rtf" "- --verbatim"; do
  # shellcheck disable=SC2086
  "$tool" image $args -o "$dir/bad.img" > /dev/null 2> "$dir/err" && fail "accepted: $args"
  grep -q '^usage:' "$dir/err" || fail "no usage for: $args"
done
[ ! -e "$dir/bad.img" ] || fail "output left behind"

# A shelf of every kind of source, with --volumes for the one too long for a book and --verbatim
# for the plain text among them; the errors of every source reported before anything is written.
awk 'BEGIN { for (i = 0; i < 20000; i++) printf "Line %d of a long text.\n\n", i }' > "$dir/long.txt"
printf 'Piped\n' | "$tool" build "$dir/long.txt" "$dir/notes.md" "$dir/book.qb" - --volumes --verbatim \
  -o "$dir/shelf" > "$dir/out" 2> "$dir/err" || fail "a shelf of every kind: $(cat "$dir/err")"
[ "$(cut -d: -f1 "$dir/out" | sed 's| [0-9]*/[0-9]*$||' | uniq | tr '\n' ' ')" = \
  "$dir/long.txt $dir/notes.md $dir/book.qb <stdin> " ] || fail "the books of the shelf: $(cat "$dir/out")"
"$tool" dump "$dir/shelf" | grep -q '^2 "long.txt" "long 2/[2-9]"$' || fail "volume titles"
"$tool" build "$dir/three.md" "$dir/quotes.md" --strict -o "$dir/two" 2> "$dir/err" && fail "two faulty sources"
[ "$(grep -c three.md "$dir/err") $(grep -c quotes.md "$dir/err")" = "3 5" ] || fail "errors of both: $(cat "$dir/err")"
[ ! -e "$dir/two" ] || fail "output left behind for two faulty sources"
"$tool" build "$dir/book.qb" "$dir/notes.md" --verbatim -o "$dir/bad" 2> "$dir/err" && fail "--verbatim without text"
grep -q '^usage:' "$dir/err" || fail "no usage for --verbatim without text"
exit 0
