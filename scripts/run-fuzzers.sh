#!/bin/sh
# Runs every fuzzer for a bounded time from its committed seed corpus, which stays as it is: new
# inputs go to a scratch directory that is removed afterwards. Exits non-zero when a fuzzer finds
# a crash or a broken invariant, and keeps only that input, in BUILD_DIR/fuzz-crashes.
# QUIRE_VIEWER_FUZZ_SECONDS overrides the viewer fuzzer's 120 s.
# Usage: scripts/run-fuzzers.sh BUILD_DIR   (a build configured with clang and -DQUIRE_FUZZ=ON)
set -eu
build=${1:?usage: scripts/run-fuzzers.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# program (relative to the build), corpus (relative to the tree), seconds, extra libFuzzer options
run() {
  program=$1
  corpus=$2
  seconds=$3
  shift 3
  name=$(basename "$program")
  fuzzer=$build/$program
  [ -x "$fuzzer" ] || { echo "run-fuzzers: $fuzzer is missing (build the fuzz targets)"; exit 2; }
  mkdir -p "$scratch/$name" "$scratch/$name-crash"
  echo "run-fuzzers: $name for $seconds s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$scratch/$name-crash/" \
      "$@" "$scratch/$name" "$root/$corpus" > "$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log"
    mkdir -p "$build/fuzz-crashes"
    cp "$scratch/$name-crash/"* "$build/fuzz-crashes/" 2> /dev/null || true
    echo "run-fuzzers: $name failed; the input is kept in $build/fuzz-crashes"
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$scratch/$name.log" || true
}

run tests/fuzz/book_image_fuzzer tests/fuzz/corpus/book_image 60
run tests/fuzz/book_source_fuzzer tests/fuzz/corpus/book_source 30 -max_len=4096
run tests/fuzz/authoring_fuzzer tests/fuzz/corpus/authoring 30 -max_len=4096
run tests/fuzz/ebook_fuzzer tests/fuzz/corpus/ebook 30 -max_len=8192
run tests/fuzz/attachment_fuzzer tests/fuzz/corpus/attachment 30 -max_len=4096
run tests/fuzz_viewer/quire_viewer_fuzzer tests/fuzz_viewer/corpus \
  "${QUIRE_VIEWER_FUZZ_SECONDS:-120}" -max_len=2048 -rss_limit_mb=2048
