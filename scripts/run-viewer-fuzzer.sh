#!/bin/sh
# Runs the viewer fuzzer for a bounded time (QUIRE_VIEWER_FUZZ_SECONDS, 120 by default) from its
# committed seed corpus (tests/fuzz_viewer/corpus), which stays as it is: new inputs go to a
# scratch directory that is removed afterwards. Exits non-zero when the fuzzer finds a crash or a
# broken invariant, and keeps only that input, in BUILD_DIR/fuzz-crashes.
# Usage: scripts/run-viewer-fuzzer.sh BUILD_DIR   (configured with clang and -DQUIRE_FUZZ=ON)
set -eu
build=${1:?usage: scripts/run-viewer-fuzzer.sh BUILD_DIR}
seconds=${QUIRE_VIEWER_FUZZ_SECONDS:-120}
root=$(cd "$(dirname "$0")/.." && pwd)
fuzzer=$build/tests/fuzz_viewer/quire_viewer_fuzzer
[ -x "$fuzzer" ] || {
  echo "run-viewer-fuzzer: $fuzzer is missing (build the viewer_fuzz_targets target)"
  exit 2
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus" "$scratch/crash"

echo "run-viewer-fuzzer: quire_viewer_fuzzer for $seconds s"
if ! "$fuzzer" -max_total_time="$seconds" -max_len=2048 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$scratch/crash/" "$scratch/corpus" "$root/tests/fuzz_viewer/corpus" \
    > "$scratch/log" 2>&1; then
  tail -n 60 "$scratch/log"
  mkdir -p "$build/fuzz-crashes"
  cp "$scratch/crash/"* "$build/fuzz-crashes/" 2> /dev/null || true
  echo "run-viewer-fuzzer: the fuzzer failed; the input is kept in $build/fuzz-crashes"
  exit 1
fi
grep -E '^Done [0-9]+ runs' "$scratch/log" || true
