// A text document's lines as they are drawn: each line shown (text/shown_line.h) when it is
// first drawn, in pieces of at most 64 KB of its bytes (text/display_rows.h), and cut into the
// rows of a window of some width, wrapped or from a side offset. The characters are kept as code
// page 437 glyphs (a character without one shows as "?"), each with its emphasis. The pieces
// shown last are kept, a few megabytes at most, so that a redraw or a move by a row shows no line
// again; a line of more than one piece has a map of its pieces (where each begins, how many
// characters it shows), made as far as it is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "codec/text_encoding.h"
#include "document/document.h"

namespace quire {

namespace text {
class ByteSource;
class LineIndex;
}  // namespace text

enum class TextEmphasis : uint8_t { None, Bold, Italic, Underline };

// Characters of a line as drawn: code page 437 glyph bytes, each with its emphasis.
struct TextCells {
  std::string glyphs;
  std::vector<TextEmphasis> emphasis;
};

// One row of a line: its characters, and whether more of the line follows to the right of a
// row that is cut.
struct TextRow {
  TextCells cells;
  bool more = false;
};

// Where a character of a line is shown: the line's row and the column in it, from 0.
struct TextSpot {
  int part = 0;
  int column = 0;
};

class TextLines {
 public:
  // The source and index must outlive the lines.
  TextLines(text::ByteSource& source, text::LineIndex& index) : source_(source), index_(index) {}

  // How the bytes are read; line 1 begins after markBytes (a byte-order mark). The lines shown
  // before are shown again.
  void SetEncoding(EncodingChoice encoding);
  EncodingChoice Encoding() const { return encoding_; }
  // The text changed under the lines: everything shown before is given up.
  void Forget();

  // The rows of line n (counted) wrapped at `width`; 1 for an empty line.
  int RowCount(LineNumber n, int width);
  // Row `part` of line n wrapped at `width`.
  TextRow WrappedRow(LineNumber n, int part, int width);
  // Line n cut: its characters from `offset` on, at most `width`.
  TextRow CutRow(LineNumber n, int offset, int width);
  // Where character `index` of line n is shown, wrapped at `width` or cut (row 0, the column
  // from the line's start).
  TextSpot SpotOf(LineNumber n, size_t index, int width, bool wrap);
  // The characters of line n's first piece, as LineText gives them.
  TextCells FirstPiece(LineNumber n);
  // The characters shown, in the line that begins at byte lineStart, before the byte at offset.
  size_t CharsBefore(uint64_t lineStart, uint64_t offset);

  // The bytes of a line as it is drawn: from its first byte (after a byte-order mark), without
  // its newline.
  struct Extent {
    uint64_t offset = 0;
    uint64_t length = 0;
  };
  Extent LineExtent(LineNumber n);

 private:
  struct Piece {
    uint64_t length = 0;  // of the line's bytes when shown, to tell a line that has grown
    TextCells cells;
  };
  // A long line's pieces as far as they are known: where each begins and how many characters
  // it shows (SIZE_MAX while it has not been shown).
  struct PieceMap {
    uint64_t length = 0;
    std::vector<uint64_t> starts;
    std::vector<size_t> chars;
    bool complete = false;
  };

  // The pieces of the line whose bytes these are: 1 for a short line; for a long one as many as
  // `wanted` asks (SIZE_MAX: all).
  size_t PieceCount(LineNumber n, const Extent& extent, size_t wanted);
  PieceMap& MapOf(LineNumber n, const Extent& extent);
  void ExtendMap(PieceMap& map, const Extent& extent, size_t wanted);
  // The bytes [from, from + length) shown.
  TextCells Shown(uint64_t from, uint64_t length);
  const TextCells& PieceCells(LineNumber n, const Extent& extent, size_t piece);
  size_t PieceChars(LineNumber n, const Extent& extent, size_t piece);
  void Keep(uint64_t key, Piece piece);

  text::ByteSource& source_;
  text::LineIndex& index_;
  EncodingChoice encoding_;
  // The pieces shown last, most recent first, and where each is in the list.
  std::list<std::pair<uint64_t, Piece>> recent_;
  std::unordered_map<uint64_t, std::list<std::pair<uint64_t, Piece>>::iterator> pieces_;
  size_t keptBytes_ = 0;
  std::unordered_map<LineNumber, PieceMap> maps_;
};

}  // namespace quire
