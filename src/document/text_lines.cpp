/*
 * Turns lines of bytes into rows of glyphs. LineExtent gets a line's bytes from the index, the
 * piece methods divide them, Shown makes cells of one piece, and the row methods walk the pieces
 * from the first, taking each one's character count from PieceChars. Pieces shown are kept in
 * recent_, found through pieces_, and dropped from the back when keptBytes_ passes its bound. Kept
 * pieces and maps carry the length their line had, so a line whose length has changed is done
 * again; other changes to the text need Forget.
 */
#include "document/text_lines.h"

#include <algorithm>

#include "codec/cp437.h"
#include "text/byte_source.h"
#include "text/display_rows.h"
#include "text/line_index.h"
#include "text/shown_line.h"

namespace quire {
namespace {

// The pieces kept: at most this many bytes of glyphs and emphasis, and this many long lines'
// maps.
constexpr size_t kKeptBytes = size_t{4} << 20;
constexpr size_t kKeptMaps = 16;

// Rounds up: 161 characters at width 80 take (161 + 79) / 80 = 3 rows. An empty piece still takes
// one.
int RowsOf(size_t chars, int width) {
  const auto columns = static_cast<size_t>(std::max(width, 1));
  return chars == 0 ? 1 : static_cast<int>((chars + columns - 1) / columns);
}

uint64_t KeyOf(LineNumber n, size_t piece) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(n)) << 24) | piece;
}

// Characters [from, from + count) of cells appended to a row.
void Append(TextCells& row, const TextCells& cells, size_t from, size_t count) {
  const size_t end = std::min(cells.glyphs.size(), from + count);
  if (from >= end) return;
  row.glyphs.append(cells.glyphs, from, end - from);
  row.emphasis.insert(row.emphasis.end(), cells.emphasis.begin() + static_cast<long>(from),
                      cells.emphasis.begin() + static_cast<long>(end));
}

}  // namespace

void TextLines::SetEncoding(EncodingChoice encoding) {
  // An unchanged choice returns early, so that the kept pieces are not given up for nothing.
  if (encoding.encoding == encoding_.encoding && encoding.markBytes == encoding_.markBytes) return;
  encoding_ = encoding;
  Forget();
}

// The list and the table are emptied together, because pieces_ holds iterators into recent_.
void TextLines::Forget() {
  recent_.clear();
  pieces_.clear();
  keptBytes_ = 0;
  maps_.clear();
}

TextLines::Extent TextLines::LineExtent(LineNumber n) {
  const std::optional<text::LineIndex::Extent> extent =
      n >= 1 ? index_.LineExtent(static_cast<uint32_t>(n)) : std::nullopt;
  if (!extent) return {};
  // The skip is held to the line's length so that the subtraction can't wrap below 0. With a
  // 3-byte mark, a first line of 10 bytes at 0 becomes 7 bytes at 3.
  const uint64_t skip = n == 1 ? std::min<uint64_t>(encoding_.markBytes, extent->length) : 0;
  return {extent->offset + skip, extent->length - skip};
}

TextCells TextLines::Shown(uint64_t from, uint64_t length) {
  std::string bytes(static_cast<size_t>(length), '\0');
  // A read may give fewer bytes than asked; only those that came are shown.
  bytes.resize(source_.Read(from, bytes));
  const text::ShownLine shown = text::ShowTextLine(bytes, encoding_.encoding);
  TextCells cells;
  cells.glyphs.reserve(shown.chars.size());
  cells.emphasis.reserve(shown.chars.size());
  for (size_t i = 0; i < shown.chars.size(); ++i) {
    const char32_t c = shown.chars[i];
    // Printable ASCII is its own glyph; only the rest is looked up.
    const bool ascii = c >= 0x20 && c < 0x7F;
    cells.glyphs.push_back(
        static_cast<char>(ascii ? static_cast<uint8_t>(c) : Cp437FromUnicode(c).value_or('?')));
    cells.emphasis.push_back(static_cast<TextEmphasis>(shown.emphasis[i]));
  }
  return cells;
}

TextLines::PieceMap& TextLines::MapOf(LineNumber n, const Extent& extent) {
  auto found = maps_.find(n);
  if (found != maps_.end() && found->second.length == extent.length) return found->second;
  // Maps are cleared only when this line has none, so a reference to a line's map holds through
  // further calls for that same line. A reference to another line's map may not.
  if (found == maps_.end() && maps_.size() >= kKeptMaps) maps_.clear();
  PieceMap& map = maps_[n];
  // starts and chars grow in step: one entry for each known piece, its count SIZE_MAX until it is
  // worked out.
  map = PieceMap{extent.length, {extent.offset}, {SIZE_MAX}, false};
  return map;
}

// Each piece ends where PieceLength cuts the bytes that follow its start.
void TextLines::ExtendMap(PieceMap& map, const Extent& extent, size_t wanted) {
  const uint64_t end = extent.offset + extent.length;
  std::string bytes;
  while (!map.complete && map.starts.size() < wanted) {
    const uint64_t start = map.starts.back();
    // What is left fits in one piece, so the last start known is the line's last. If 150000 bytes
    // are cut at every 65536, the starts are 0, 65536 and 131072, and the remaining 18928 bytes
    // complete the map.
    if (end - start <= text::kPieceBytes) {
      map.complete = true;
      break;
    }
    bytes.resize(text::kPieceBytes + 1);
    bytes.resize(source_.Read(start, bytes));
    const size_t length = text::PieceLength(bytes, encoding_.encoding);
    // A cut of no length, as when nothing could be read, would add the same start again and again.
    // The last piece then runs to the line's end.
    if (length == 0) {
      map.complete = true;
      break;
    }
    map.starts.push_back(start + length);
    map.chars.push_back(SIZE_MAX);
  }
}

// The row methods ask for piece + 1 on each turn, so a long line is mapped only as far as the walk
// gets.
size_t TextLines::PieceCount(LineNumber n, const Extent& extent, size_t wanted) {
  if (extent.length <= text::kPieceBytes) return 1;
  PieceMap& map = MapOf(n, extent);
  ExtendMap(map, extent, wanted);
  return map.starts.size();
}

// The key must not be in the table already; PieceCells removes an outdated entry first. Each
// character counts as two bytes, its glyph and its emphasis. The newest piece stays even when it
// alone is over the bound, since PieceCells returns a reference to it.
void TextLines::Keep(uint64_t key, Piece piece) {
  keptBytes_ += piece.cells.glyphs.size() * 2;
  recent_.emplace_front(key, std::move(piece));
  pieces_[key] = recent_.begin();
  while (keptBytes_ > kKeptBytes && recent_.size() > 1) {
    keptBytes_ -= recent_.back().second.cells.glyphs.size() * 2;
    pieces_.erase(recent_.back().first);
    recent_.pop_back();
  }
}

// The reference holds only until the piece is dropped, which keeping another piece can do. For a
// long line, piece must be below its PieceCount.
const TextCells& TextLines::PieceCells(LineNumber n, const Extent& extent, size_t piece) {
  const uint64_t key = KeyOf(n, piece);
  const auto found = pieces_.find(key);
  if (found != pieces_.end()) {
    if (found->second->second.length == extent.length) {
      // splice moves the entry to the front without invalidating its iterator, so pieces_ needs no
      // change.
      recent_.splice(recent_.begin(), recent_, found->second);
      return found->second->second.cells;
    }
    keptBytes_ -= found->second->second.cells.glyphs.size() * 2;
    recent_.erase(found->second);
    pieces_.erase(found);
  }
  uint64_t from = extent.offset, length = extent.length;
  if (extent.length > text::kPieceBytes) {
    PieceMap& map = MapOf(n, extent);
    // A piece's end is the next one's start, so the map must reach one piece further than the one
    // wanted.
    ExtendMap(map, extent, piece + 2);
    from = map.starts[piece];
    length =
        (piece + 1 < map.starts.size() ? map.starts[piece + 1] : extent.offset + extent.length) -
        from;
  }
  Keep(key, Piece{extent.length, Shown(from, length)});
  return recent_.front().second.cells;
}

// A long line's pieces are counted without being kept, so that counting a line's rows leaves
// the pieces in view where they are.
size_t TextLines::PieceChars(LineNumber n, const Extent& extent, size_t piece) {
  if (extent.length <= text::kPieceBytes) return PieceCells(n, extent, 0).glyphs.size();
  PieceMap& map = MapOf(n, extent);
  ExtendMap(map, extent, piece + 2);
  if (map.chars[piece] == SIZE_MAX) {
    const auto kept = pieces_.find(KeyOf(n, piece));
    if (kept != pieces_.end() && kept->second->second.length == extent.length) {
      map.chars[piece] = kept->second->second.cells.glyphs.size();
    } else {
      const uint64_t end =
          piece + 1 < map.starts.size() ? map.starts[piece + 1] : extent.offset + extent.length;
      map.chars[piece] = Shown(map.starts[piece], end - map.starts[piece]).glyphs.size();
    }
  }
  return map.chars[piece];
}

// Each piece wraps on its own, and the next begins a new row: pieces of 100 and 50 characters at
// width 80 take 2 + 1 = 3 rows, not the 2 that 150 characters would fill. SIZE_MAX has the whole
// line mapped, and each piece without a count is shown to get it.
int TextLines::RowCount(LineNumber n, int width) {
  const Extent extent = LineExtent(n);
  const size_t pieces = PieceCount(n, extent, SIZE_MAX);
  int rows = 0;
  for (size_t piece = 0; piece < pieces; ++piece)
    rows += RowsOf(PieceChars(n, extent, piece), width);
  return std::max(rows, 1);
}

TextRow TextLines::WrappedRow(LineNumber n, int part, int width) {
  const Extent extent = LineExtent(n);
  width = std::max(width, 1);
  for (size_t piece = 0; piece < PieceCount(n, extent, piece + 1); ++piece) {
    const int rows = RowsOf(PieceChars(n, extent, piece), width);
    if (part < rows) {
      TextRow row;
      Append(row.cells, PieceCells(n, extent, piece), static_cast<size_t>(part) * width,
             static_cast<size_t>(width));
      return row;
    }
    // With those pieces, part 2 less the first piece's 2 rows is row 0 of the second piece.
    part -= rows;
  }
  return {};
}

// A cut row runs on across pieces. Offset 90 and width 20 over pieces of 100 and 50 take the first
// one's last 10 characters and 10 of the second, and more is set because 50 exceeds the 10 wanted.
TextRow TextLines::CutRow(LineNumber n, int offset, int width) {
  const Extent extent = LineExtent(n);
  auto skip = static_cast<size_t>(std::max(offset, 0));
  const auto wanted = static_cast<size_t>(std::max(width, 0));
  TextRow row;
  for (size_t piece = 0; piece < PieceCount(n, extent, piece + 1); ++piece) {
    const size_t chars = PieceChars(n, extent, piece);
    if (skip >= chars) {
      skip -= chars;
      continue;
    }
    // When the row is just full, room is 0 and the walk goes on, so that a later piece with
    // characters still sets more.
    const size_t room = wanted - row.cells.glyphs.size();
    if (room > 0) Append(row.cells, PieceCells(n, extent, piece), skip, room);
    if (chars - skip > room) {
      row.more = true;
      return row;
    }
    skip = 0;
  }
  return row;
}

// Must divide the line as WrappedRow does: index 130 over pieces of 100 and 50 at width 80 is row
// 2, column 30. An index past the end gives the row after the last.
TextSpot TextLines::SpotOf(LineNumber n, size_t index, int width, bool wrap) {
  if (!wrap) return {0, static_cast<int>(index)};
  const Extent extent = LineExtent(n);
  width = std::max(width, 1);
  int part = 0;
  for (size_t piece = 0; piece < PieceCount(n, extent, piece + 1); ++piece) {
    const size_t chars = PieceChars(n, extent, piece);
    if (index < chars) {
      return {part + static_cast<int>(index / static_cast<size_t>(width)),
              static_cast<int>(index % static_cast<size_t>(width))};
    }
    index -= chars;
    part += RowsOf(chars, width);
  }
  return {part, 0};
}

TextCells TextLines::FirstPiece(LineNumber n) {
  return PieceCells(n, LineExtent(n), 0);
}

size_t TextLines::CharsBefore(uint64_t lineStart, uint64_t offset) {
  uint64_t at = lineStart == 0 ? std::min<uint64_t>(encoding_.markBytes, offset) : lineStart;
  size_t chars = 0;
  std::string bytes;
  while (at < offset) {
    bytes.resize(text::kPieceBytes + 1);
    bytes.resize(source_.Read(at, bytes));
    bytes.resize(std::min(bytes.size(), bytes.find('\n')));
    const size_t length = text::PieceLength(bytes, encoding_.encoding);
    // The offset lies in this piece, so only the bytes before it are shown and counted.
    if (length == 0 || offset <= at + length) {
      chars += Shown(at, offset - at).glyphs.size();
      break;
    }
    chars += Shown(at, length).glyphs.size();
    at += length;
  }
  return chars;
}

}  // namespace quire
