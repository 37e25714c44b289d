// Typography for code page 437: characters it has are their bytes, the others their customary
// stand-ins, counted in one warning; under strict each is an error at its place.
#include "authoring/typography.h"

#include <gtest/gtest.h>

#include "authoring/source_text.h"

namespace quire::authoring {
namespace {

// The bytes Typography writes for a UTF-8 text on line 1.
std::string Written(Typography& typography, SourceReport& report, const std::string& utf8) {
  // Decoding first makes each element one character, however many bytes it has, so i + 1 is a
  // column in characters.
  const SourceLine line = DecodeUtf8(1, utf8, report);
  std::string out;
  for (size_t i = 0; i < line.chars.size(); ++i)
    typography.Append(out, line.chars[i], 1, static_cast<int>(i) + 1, report);
  return out;
}

TEST(Typography, CharactersWithoutACodePage437FormGetTheirStandIns) {
  struct Case {
    const char* text;
    std::string bytes;
  };
  // A combining accent is dropped, not composed: e with U+0301 gives a plain e although é has a
  // byte of its own. The skin tone after the thumb likewise adds no second question mark.
  const Case cases[] = {
      {"plain ASCII ~{}", "plain ASCII ~{}"},
      {"é ü ß ─ ░ ½", "\x82 \x81 \xE1 \xC4 \xB0 \xAB"},
      {"‘single’ “double” „low‟", "'single' \"double\" \"low\""},
      {"a–b a—b a‑b 3−2", "a-b a--b a-b 3-2"},
      {"wait… €5 © ® ™ 2×3", "wait... EUR5 (c) (R) (TM) 2x3"},
      {"10\u00A0km 10\u202Fkm a\u2009b", "10\xFFkm 10\xFFkm a b"},
      {"Őrség Łódź Şişli Dvořák Nguyễn",
       "Ors\x82g L\xA2"
       "dz Sisli Dvor\xA0k Nguyen"},
      {"Œuvre þorn ǅ ﬁ", "OEuvre thorn Dz fi"},
      {"e\u0301 soft\u00ADhyphen zero\u200Bwidth", "e softhyphen zerowidth"},
      {"雪 ☃ 😀 👍🏽", "? ? ? ?"},
  };
  for (const Case& c : cases) {
    // A new report and Typography for each case keep the counts and errors of one from reaching
    // the next.
    SourceReport report;
    Typography typography(false);
    EXPECT_EQ(Written(typography, report, c.text), c.bytes) << c.text;
    EXPECT_FALSE(report.HasErrors()) << c.text;
  }
}

TEST(Typography, OneWarningCountsEachReplacement) {
  SourceReport report;
  Typography typography(false);
  Written(typography, report, "“a” — “b” ☃");
  // Counts add up over calls until ReportSummary. This line adds nothing to the 6 of the line
  // before, as é has its own byte.
  Written(typography, report, "é needs none");
  typography.ReportSummary(report);
  const std::vector<SourceMessage> warnings = report.Finish();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].line, 0);
  // Replacements are listed by code point, so the dash U+2014 comes before the quote U+201C that
  // was written first.
  EXPECT_EQ(warnings[0].message,
            "6 characters without a code page 437 form written as stand-ins (--strict refuses "
            "them): — (U+2014) as -- once, “ (U+201C) as \" 2 times, ” (U+201D) as \" 2 times, "
            "☃ (U+2603) as ? once");
}

TEST(Typography, StrictMakesEveryReplacementAnErrorAtItsPlace) {
  SourceReport report;
  Typography typography(true);
  EXPECT_EQ(Written(typography, report, "“a” é \x01"), "?a? \x82 ?");
  // The summary adds no message here: the list below holds just the three errors.
  typography.ReportSummary(report);
  try {
    // Finish throws once errors are reported; without them it returns the warnings, as in the test
    // above.
    report.Finish();
    FAIL() << "no error";
  } catch (const SourceErrors& e) {
    std::vector<std::string> errors;
    for (const SourceMessage& m : e.Messages())
      errors.push_back(std::to_string(m.column) + ": " + m.message);
    EXPECT_EQ(errors,
              (std::vector<std::string>{"1: character U+201C has no code page 437 form",
                                        "3: character U+201D has no code page 437 form",
                                        "7: control character U+0001 has no code page 437 form"}));
  }
}

}  // namespace
}  // namespace quire::authoring
