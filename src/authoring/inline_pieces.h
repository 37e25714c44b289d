// The inline content of a block of a marked-up document (XHTML, FB2) as stored text: one piece
// per line that a hard break ends, with the emphasis codes in place. Runs of blanks, tabs and
// line ends are one blank, and none stands at a piece's start; emphasis does not nest in a book,
// so the innermost shows and the outer one comes back after it. The text is composed to NFC and
// soft hyphens (U+00AD, hints where a word may break) are left out before the writer turns it
// into stored bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/book_writer.h"

namespace quire::authoring {

class InlinePieces {
 public:
  // `emphasis` (an on code, or 0) holds over the whole content.
  InlinePieces(BookWriter& writer, uint8_t emphasis);

  // UTF-8 text found at a line of the source (0: of no line).
  void Text(std::string_view utf8, int line);
  // UTF-8 text in brackets ("[alt]").
  void Bracketed(std::string_view utf8, int line);
  // A link's target after its text, in brackets; no part of the title.
  void Target(std::string_view utf8, int line);
  void Open(uint8_t on);
  void Close();
  // A hard line break; EndLine breaks only when the piece holds some text.
  void Break();
  void EndLine();

  // Where the text shown next begins (a blank due before it is written first), for Since and
  // Enclose.
  struct Place {
    size_t piece, at, shown;
  };
  Place Start();
  // The text shown since a place, without codes.
  std::string Since(const Place& place) const;
  // Brackets around what was written since a place in the same piece ("[1]").
  void Enclose(const Place& place);

  // The pieces, emphasis still on closed in the last; empty pieces at the start and the end left
  // out.
  std::vector<std::string> Finish();
  // What was shown, without codes and link targets, the pieces joined by blanks: a heading as a
  // section title.
  const std::string& Title() const { return title_; }

 private:
  std::string& Piece() { return pieces_.back(); }
  // Writes the blank that is due before more text.
  void DueBlank();
  void Shown(const std::string& bytes);

  BookWriter& writer_;
  std::vector<std::string> pieces_;
  std::vector<uint8_t> open_;  // emphasis on codes, innermost last
  std::string title_;
  bool blank_ = false;    // a blank is due before the next text
  bool visible_ = false;  // the piece holds text
  bool endsInBlank_ = false;
};

}  // namespace quire::authoring
