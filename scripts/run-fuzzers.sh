#!/bin/sh
# Runs every fuzzer for a bounded time from its committed seed corpus (tests/fuzz/corpus/NAME for
# the fuzzer NAME_fuzzer),
# which stays as it is: new inputs go to a scratch directory. Exits non-zero when a fuzzer finds
# a crash, and names the input that caused it.
# Usage: scripts/run-fuzzers.sh BUILD_DIR   (a build configured with clang and -DQUIRE_FUZZ=ON)
set -eu
build=${1:?usage: scripts/run-fuzzers.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# name, seconds, extra libFuzzer options
run() {
  name=$1
  seconds=$2
  shift 2
  fuzzer=$build/tests/fuzz/$name
  [ -x "$fuzzer" ] || { echo "run-fuzzers: $fuzzer is missing (build the fuzz_targets target)"; exit 2; }
  mkdir -p "$scratch/$name" "$scratch/$name-crash"
  echo "run-fuzzers: $name for $seconds s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$scratch/$name-crash/" \
      "$@" "$scratch/$name" "$root/tests/fuzz/corpus/${name%_fuzzer}" > "$scratch/$name.log" 2>&1; then
    tail -n 40 "$scratch/$name.log"
    mkdir -p "$build/fuzz-crashes"
    cp "$scratch/$name-crash/"* "$build/fuzz-crashes/" 2> /dev/null || true
    echo "run-fuzzers: $name failed; the input is kept in $build/fuzz-crashes"
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$scratch/$name.log" || true
}

run book_image_fuzzer 60
run book_source_fuzzer 30 -max_len=4096
