#!/usr/bin/env bash
# Runs every benchmark program of a build, one after the other, so that the figures of one run
# can be compared side by side.
set -euo pipefail
build=${1:-build}
status=0
for program in "$build"/bench/*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" || status=1
done
exit $status
