#include "text/display_rows.h"

#include <algorithm>

namespace quire::text {
namespace {

// How far back from a cut an escape sequence is looked for: longer ones are cut anyway.
constexpr size_t kEscapeReach = 64;

}  // namespace

std::vector<DisplayRow> WrapRows(const ShownLine& line, int width) {
  const size_t columns = static_cast<size_t>(std::max(width, 1));
  const size_t length = line.chars.size();
  std::vector<DisplayRow> rows;
  rows.reserve(length / columns + 1);
  size_t from = 0;
  do {
    const size_t to = std::min(length, from + columns);
    rows.push_back({from, to});
    from = to;
  } while (from < length);
  return rows;
}

size_t PieceLength(std::string_view bytes, TextEncoding encoding) {
  if (bytes.size() <= kPieceBytes) return bytes.size();
  size_t cut = kPieceBytes;
  if (encoding == TextEncoding::Utf8) {
    while (cut > kPieceBytes - 3 && (static_cast<uint8_t>(bytes[cut]) & 0xC0) == 0x80)
      --cut;
  }
  // An escape sequence that has begun and not ended before the cut goes to the next piece.
  const size_t escape = bytes.rfind('\x1B', cut - 1);
  if (escape != std::string_view::npos && cut - escape <= kEscapeReach) {
    const std::string_view tail = bytes.substr(escape + 1, cut - escape - 1);
    const bool ended =
        tail.size() >= 2 && tail[0] == '[' &&
        std::any_of(tail.begin() + 1, tail.end(), [](char c) { return c >= 0x40 && c <= 0x7E; });
    if (!ended && escape > 0) cut = escape;
  }
  // X BS Y is one character: it is not cut before its backspace, nor between BS and Y.
  for (size_t step = 0; step < kEscapeReach && cut > 1; ++step, --cut) {
    if (bytes[cut] != '\b' && bytes[cut - 1] != '\b') break;
  }
  return cut;
}

}  // namespace quire::text
