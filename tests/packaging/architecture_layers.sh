#!/bin/sh
# Every include of src/ and tools/ keeps to the layers of docs/architecture.md: a folder includes
# only itself and the folders its row of the table names ("all": any), and every folder of src/
# has a row.
# Usage: architecture_layers.sh SOURCE_DIR
set -eu
root=$1
table=$(sed -n 's/^| `\([a-z_/]*\)\/` *| *\([a-z_ —]*\) *|$/\1:\2/p' "$root/docs/architecture.md")
[ -n "$table" ] || { echo "FAIL: no table of layers in docs/architecture.md"; exit 1; }
failed=0
for dir in "$root"/src/*/; do
  folder=src/$(basename "$dir")
  printf '%s\n' "$table" | grep -q "^$folder:" || { echo "FAIL: $folder has no row"; failed=1; }
done
printf '%s\n' "$table" | while IFS=: read -r folder allowed; do
  own=$(basename "$folder")
  for file in "$root/$folder"/*.cpp "$root/$folder"/*.h; do
    [ -e "$file" ] || continue
    for used in $(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' "$file" | sort -u); do
      [ "$used" = "$own" ] && continue
      case " $allowed " in
        *" $used "* | *" all "*) ;;
        *) echo "FAIL: $folder/$(basename "$file") includes $used/"; exit 1 ;;
      esac
    done
  done
done || failed=1
[ "$failed" = 0 ] && echo "every include keeps to its layer"
exit "$failed"
