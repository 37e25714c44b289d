// The inlines of a Markdown paragraph, heading or table cell as the bytes of stored text lines:
// *em* italic, **strong** bold, <u>...</u> underline (emphasis does not nest in a book, so the
// innermost one shows and the outer one comes back after it), strikethrough as plain text, code
// as itself, a link as its text followed by its address in brackets unless the two are the same,
// an image as its alt text in brackets. Other inline HTML is left out; <br> breaks the line.
#pragma once

#include <cmark-gfm.h>

#include <string>
#include <string_view>
#include <vector>

#include "authoring/book_writer.h"

namespace quire::authoring {

// Character columns of the source, for messages: cmark counts columns in bytes. The count goes
// on from the place asked for last, forwards or backwards, so that the nodes of a line, asked
// for in their order, cost as much as the line together.
class SourceColumns {
 public:
  explicit SourceColumns(std::string_view source);
  // The character column of a byte column (both 1-based) on a line.
  int CharColumn(int line, int byteColumn);
  // The byte column where `text` last begins on a line so that it lies within byte columns
  // [from, to]; 0 when it does not.
  int FindWithin(int line, int from, int to, std::string_view text) const;

 private:
  struct Place {
    int line = 0;
    size_t byte = 0;  // bytes before the place
    int column = 1;   // its character column
  };
  std::vector<std::string_view> lines_;
  Place last_;
};

class InlineRenderer {
 public:
  InlineRenderer(BookWriter& writer, SourceColumns& columns) : writer_(writer), columns_(columns) {}

  // The stored bytes of the inlines under `parent`, one string per piece between hard line
  // breaks; `emphasis` (an on code, or 0) holds over all of them.
  std::vector<std::string> Render(cmark_node* parent, uint8_t emphasis = 0);
  // The inlines of the last Render as a section title: without emphasis and link addresses, the
  // pieces joined by blanks. (Rendering again would count each stand-in twice.)
  std::string Title() const;

  // The stored bytes of UTF-8 text found at a node (a code block's literal, an address).
  std::string Bytes(std::string_view utf8, int line, int byteColumn);

 private:
  void Enter(cmark_node* node);
  void Exit(cmark_node* node);
  void Html(std::string_view tag);
  void Open(uint8_t on);
  void Close();
  void HardBreak();
  std::string& Piece() { return pieces_.back(); }

  BookWriter& writer_;
  SourceColumns& columns_;
  std::vector<std::string> pieces_;
  std::vector<uint8_t> open_;  // emphasis on codes, innermost last
  struct Span {
    size_t piece, from, length;
  };
  std::vector<Span> addresses_;  // the link addresses written into the pieces
};

// The node's kind as cmark names it ("paragraph", "table", ...).
inline std::string_view TypeOf(cmark_node* node) {
  return cmark_node_get_type_string(node);
}

// Stored bytes without their attribute codes.
std::string WithoutCodes(std::string_view bytes);

}  // namespace quire::authoring
