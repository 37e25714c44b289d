// Texts of arbitrary bytes under random keys on screens of several sizes: the viewer keeps its
// command row, its view inside the text and its lines counted as it goes, whatever the bytes
// (controls, broken UTF-8, long lines, form feeds, CR, NUL) and whatever the order of the keys.
// Seeded, so that a failing case comes back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/text_viewer_rig.h"

namespace quire::testing {
namespace {

// Lines of random length made of bytes that are most often text, sometimes anything.
std::string RandomText(std::mt19937& random) {
  static const std::string kPieces[] = {
      "word ",    "\t",           "\x1b[1m", "\x1b[0m", "\x1b]0;t\x07", "a\bab\bb",
      "\xC3\xA9", "\xE2\x94\x80", "\xFF",    "\r",      "\f",           std::string(1, '\0')};
  std::string text;
  const int lines = std::uniform_int_distribution<int>(0, 400)(random);
  for (int n = 0; n < lines; ++n) {
    const int pieces = std::uniform_int_distribution<int>(0, n % 50 == 7 ? 400 : 12)(random);
    for (int p = 0; p < pieces; ++p) {
      const int pick = std::uniform_int_distribution<int>(0, 15)(random);
      text += pick < 12
                  ? kPieces[pick]
                  : std::string(
                        1, static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random)));
    }
    text += "\n";
  }
  return text;
}

TEST(TextInputs, AnyBytesUnderAnyKeysKeepTheViewerWhole) {
  const char* kSteps[] = {
      "<Down>", "<Up>",           "<PgDn>", "<PgUp>", "<End>", "<Home>", "W", "<Right>",
      "<Tab>",  "<S-Tab>",        "B",      "S",      "<C-S>", "+",      "-", "Fword<Enter><Enter>",
      "R",      "Fa\xE9<Enter>L", "<C-R>",  "<Left>"};
  const struct { int rows, columns; } sizes[] = {{10, 40}, {25, 80}, {30, 132}};
  std::mt19937 random(20270227);
  TempDir dir;
  for (int round = 0; round < 60; ++round) {
    const auto size = sizes[round % 3];
    TextViewerRig rig(FileText(dir, "random.txt", RandomText(random)), size.rows, size.columns,
                      round % 2 == 0);
    rig.Start();
    for (int k = 0; k < 60; ++k) {
      const char* step =
          kSteps[std::uniform_int_distribution<size_t>(0, std::size(kSteps) - 1)(random)];
      rig.Keys(step);
      const Document& document = rig.viewer.core.document;
      const PageView& page = rig.viewer.core.page;
      ASSERT_GE(page.TopLine(), 1) << round << " " << step;
      ASSERT_LE(page.TopLine(), std::max(document.LineCount(), 1)) << round << " " << step;
      ASSERT_EQ(rig.CommandRow().substr(0, 3), " L:") << round << " " << step;
    }
    ASSERT_TRUE(rig.Keys("<End>"));
    EXPECT_TRUE(rig.viewer.core.document.LineCountFinal()) << round;
  }
}

}  // namespace
}  // namespace quire::testing
