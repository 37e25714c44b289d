#!/bin/sh
# The viewer that books are attached to carries no code of text documents: no symbol of the text
# engine, the text document or its row composer, and no compression library; quire carries them.
# Usage: viewer_without_texts.sh QUIRE QUIRE_VIEWER
set -eu
quire=$1
viewer=$2
pattern='quire::text::|quire::TextDocument|quire::TextRows|quire::TextLines::'
symbols=$(nm -C "$viewer" | grep -E "$pattern" || true)
if [ -n "$symbols" ]; then
  echo "FAIL: quire-viewer holds text-document code:"
  printf '%s\n' "$symbols" | head -5
  exit 1
fi
if readelf -d "$viewer" | grep -E 'NEEDED.*(libz|liblzma|libzstd|libbz2)'; then
  echo "FAIL: quire-viewer needs a compression library"
  exit 1
fi
nm -C "$quire" | grep -qE "$pattern" || { echo "FAIL: quire holds no text-document code"; exit 1; }
echo "quire-viewer carries no text-document code"
