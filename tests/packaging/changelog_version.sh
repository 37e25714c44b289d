#!/bin/sh
# The version of the newest debian/changelog entry is the project version.
# Usage: changelog_version.sh CHANGELOG VERSION
set -eu
found=$(sed -n '1s/^quire (\([^)]*\)).*/\1/p' "$1")
[ "$found" = "$2" ] || { echo "FAIL: debian/changelog says '$found', the project is $2"; exit 1; }
echo "debian/changelog agrees: $2"
