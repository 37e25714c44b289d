// Characters of a source in code page 437. A character that code page 437 has is its byte; one
// that it lacks is written as its customary stand-in: ‘ ’ as ', “ ” as ", – as -, — as --, … as
// ..., € as EUR, © as (c), ® as (R), ™ as (TM), × as x, an accented letter as its base letter,
// a combining accent and a zero-width character as nothing, any other character (CJK, emoji)
// as ?. A U+00A0 non-breaking space has a code page 437 form of its own (FFh, shown as a blank),
// which reflowing never breaks at.
//
// For a reader of any source format:
//   SourceReport report;
//   Typography typography(strict);
//   for each character c of the text at line:column
//     typography.Append(bytes, c, line, column, report);
//   typography.ReportSummary(report);  // once, when the whole source is read
// Every replacement is counted per character, and ReportSummary adds one warning (line 0) that
// gives the count of each. Under strict every replacement is instead an error at its place
// ("character U+201C has no code page 437 form"); the stand-in still goes into the bytes so that
// reading can go on. Control characters are errors either way: a reader handles the tab, form
// feed and line ends that it gives a meaning before it calls Append.
//
// For a UTF-8 book every character is written as its UTF-8 bytes, but for the C1 controls
// (U+0080 to U+009F), which are written as "?" like a character without a form.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "authoring/source_error.h"
#include "book/book_image.h"

namespace quire::authoring {

// The stand-in of a character that code page 437 lacks, as code page 437 bytes ("?" when there
// is none); meant for characters without a code page 437 form.
std::string_view StandIn(char32_t c);

// The error for a character without a code page 437 form, "character U+2603 has no code page 437
// form" (for a control character, "control character U+0001 ...").
std::string NoCp437Form(char32_t c);

class Typography {
 public:
  explicit Typography(bool strict) : strict_(strict) {}

  void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }
  TextEncoding Encoding() const { return encoding_; }
  bool IsUtf8() const { return encoding_ == TextEncoding::Utf8; }

  // Appends the code page 437 form of c to out: its byte, or its stand-in.
  void Append(std::string& out, char32_t c, int line, int column, SourceReport& report);

  // The one warning that counts each replacement; nothing when there was none.
  void ReportSummary(SourceReport& report) const;

 private:
  bool strict_;
  TextEncoding encoding_ = TextEncoding::Cp437;
  std::map<char32_t, int> replaced_;
};

}  // namespace quire::authoring
