#include "codec/cp437_stand_ins.h"

#include <algorithm>

#include "codec/cp437.h"
#include "codec/unicode.h"

namespace quire {
namespace {

// Dashes, quotes and the ellipsis, which code page 437 lacks.
char Punctuation(char32_t c) {
  switch (c) {
    case U'\u2010':
    case U'\u2011':
    case U'\u2012':
    case U'\u2013':
    case U'\u2014':
    case U'\u2212':
      return '-';
    case U'\u2018':
    case U'\u2019':
    case U'\u201A':
      return '\'';
    case U'\u201C':
    case U'\u201D':
    case U'\u201E':
      return '"';
    case U'\u00A0':
      return ' ';
    default:
      return 0;
  }
}

void AppendStandIn(std::string& out, std::string_view cluster) {
  const Utf8Sequence first = DecodeUtf8Sequence(cluster);
  if (first.length == 0 || static_cast<uint8_t>(cluster[0]) < 0x80) {
    out += cluster;
    return;
  }
  const int width = unicode::ClusterWidth(cluster, unicode::AmbiguousWidth::kNarrow);
  if (width == 0) return;
  if (first.codePoint == U'\u2026') {
    out += "...";
  } else if (const char mark = Punctuation(first.codePoint); mark != 0) {
    out += mark;
  } else if (const auto byte = Cp437FromUnicode(first.codePoint); byte && width == 1) {
    out += static_cast<char>(*byte);
  } else {
    out.append(static_cast<size_t>(width), '?');
  }
}

}  // namespace

std::string Cp437StandIns(std::string_view text) {
  const std::string composed = unicode::ComposeNfc(text);
  const std::string_view rest(composed);
  std::string out;
  for (size_t at = 0; at < rest.size();) {
    const size_t length = std::max<size_t>(1, unicode::ClusterLength(rest.substr(at)));
    AppendStandIn(out, rest.substr(at, length));
    at += length;
  }
  return out;
}

}  // namespace quire
