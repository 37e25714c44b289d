// The lines of a book as the decoder gives them, and as the page view shows them: each line drawn
// at the top of the text window and read back as UTF-8, without the blanks that end the row.
#pragma once

#include <string>
#include <vector>

#include "book/book_image.h"
#include "book/text_decoder.h"
#include "codec/cp437.h"
#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {

// Every line as LineText gives it, attribute codes kept.
inline std::vector<std::string> DecodedLines(const std::vector<uint8_t>& image) {
  const BookImage book(image);
  TextDecoder decoder(book);
  std::vector<std::string> lines;
  for (uint16_t line = 1; line <= book.LineCount(); ++line)
    lines.push_back(decoder.LineText(line, true).text);
  return lines;
}

inline std::string ShownAsUtf8(const std::string& row) {
  std::string text;
  for (const char c : row)
    AppendUtf8(text, Cp437Glyph(static_cast<uint8_t>(c)));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

inline std::vector<std::string> ShownLines(const std::vector<uint8_t>& image) {
  ViewerRig rig(image);
  rig.Start();
  std::vector<std::string> shown;
  for (uint16_t line = 1; line <= rig.book.LineCount(); ++line) {
    rig.core.page.MoveTo(line, BlockMove::kStays);
    rig.core.page.RedrawPage();
    shown.push_back(ShownAsUtf8(RowText(rig.console(), 2)));
  }
  return shown;
}

}  // namespace quire::testing
