#!/bin/sh
# The shared libraries each program needs: quire-viewer, which every book executable is a copy
# of, only the C library; quire and quire-book libxml2 and libzip besides, shared (linked in,
# libxml2 would carry ICU's data), quire with the shared C++ runtime that ICU loads rather than
# one of its own (which would export its symbols to ICU).
# Usage: linked_libraries.sh QUIRE QUIRE_BOOK QUIRE_VIEWER
set -u
fail() { echo "FAIL: $*"; exit 1; }
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | sort | tr '\n' ' '; }
[ "$(needed "$3")" = "ld-linux-x86-64.so.2 libc.so.6 " ] || [ "$(needed "$3")" = "libc.so.6 " ] ||
  fail "quire-viewer needs $(needed "$3")"
for program in "$1" "$2"; do
  for library in libxml2.so libzip.so; do
    needed "$program" | grep -q "$library" || fail "$program does not link $library shared"
  done
  nm -D --undefined-only "$program" | grep -q ' xmlReadMemory@' ||
    fail "$program does not take libxml2 from its shared library"
done
needed "$1" | grep -q 'libstdc++.so' || fail "quire carries a C++ runtime of its own"
echo "linked libraries: ok"
