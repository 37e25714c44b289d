// The header fields of a book source ("@title", "@margin", ...): each read into the builder as it
// comes, the values that shape the text (the margin, the page-break character) and the title kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "authoring/source_error.h"
#include "authoring/source_text.h"
#include "authoring/typography.h"
#include "book/book_builder.h"

namespace quire::authoring {

class HeaderFields {
 public:
  HeaderFields(BookBuilder& builder, Typography& typography, SourceReport& report)
      : builder_(builder), typography_(typography), report_(report) {}

  static bool Names(std::u32string_view name);

  // Reads the field `name` whose value begins at column `value`; a fault is thrown as a
  // SourceError at its place. A field given again (other than @heading and @info) is a warning.
  void Take(const std::u32string& name, const SourceLine& line, size_t value);

  const std::string& Title() const { return title_; }
  int Margin() const { return margin_; }
  uint8_t PageBreak() const { return pageBreak_; }

 private:
  void Field(const std::u32string& name, const SourceLine& line, size_t value);

  BookBuilder& builder_;
  Typography& typography_;
  SourceReport& report_;
  std::set<std::u32string> given_;
  std::string title_;
  int margin_ = 0;
  uint8_t pageBreak_ = '~';
  uint8_t menuColour_ = 0x1F, menuHighlight_ = 0x70;
  int headings_ = 0, info_ = 0;
};

// A text field, blanks at its end dropped; one that is too long is an error at the character
// that takes it past its limit, and cut to the limit.
std::string TextField(const SourceLine& line, size_t value, size_t limit, const char* what,
                      Typography& typography, SourceReport& report);

}  // namespace quire::authoring
