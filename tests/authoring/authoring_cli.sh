#!/bin/sh
# quire-book with Markdown and plain text: the kind from the extension or --from, warnings as
# "quire-book: FILE:LINE:COL: warning: ..." lines on standard error, options refused where they
# do not belong, and this project's README built as a book.
# Usage: authoring_cli.sh QUIRE_BOOK README
set -u
tool=$1
readme=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" image "$readme" -o "$dir/readme.img" > /dev/null 2> "$dir/err" || fail "README: $(cat "$dir/err")"
"$tool" dump "$dir/readme.img" | grep -q '^BookTitle *"Quire"' || fail "README's title"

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
            "$dir/notes.md --from rtf"; do
  # shellcheck disable=SC2086
  "$tool" image $args -o "$dir/bad.img" > /dev/null 2> "$dir/err" && fail "accepted: $args"
  grep -q '^usage:' "$dir/err" || fail "no usage for: $args"
done
[ ! -e "$dir/bad.img" ] || fail "output left behind"
exit 0
