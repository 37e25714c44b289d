// The text that a find looks for in a text document, as the bytes the document holds it in, with
// a..z taken as A..Z (every other byte matches only itself), and the bytes of the document near
// which its raw bytes may not be what is shown: control bytes (escape and overstrike sequences,
// which are shown as emphasis or not at all; a tab, shown as blanks, when the text holds a blank;
// a lone CR; C1 controls in UTF-8), and in a UTF-8 document, when the key is not plain ASCII or
// holds a "?" (what a character with no code page 437 glyph is shown as), every byte from 80h. A
// line with such a byte is compared as shown instead.
#pragma once

#include <string>
#include <string_view>

#include "codec/text_encoding.h"

namespace quire::text {

struct UnsureBytes {
  bool tabs = true;        // a tab
  bool crBeforeLf = true;  // a CR that ends a CR LF line
  bool high = false;       // every byte from 80h
  bool c1 = false;         // a UTF-8 C1 control (C2h 80h to C2h 9Fh)
};

class FindNeedle {
 public:
  // `key` in code page 437 characters, as the viewer holds what the reader typed.
  FindNeedle(std::string_view key, TextEncoding encoding);

  // The bytes looked for, a..z raised.
  const std::string& Bytes() const { return bytes_; }
  const UnsureBytes& Unsure() const { return unsure_; }

 private:
  std::string bytes_;
  UnsureBytes unsure_;
};

}  // namespace quire::text
