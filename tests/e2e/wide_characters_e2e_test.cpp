// The painter's bytes for screens of wide characters, fed to libvterm: after every step of each
// case every cell shows what the console holds, character and width, on a terminal that erases
// in the current background and on one that does not. libvterm draws some emoji one column wide,
// as many terminals do; those are the glyphs after which the painter addresses the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "codec/cp437.h"
#include "codec/terminal_colours.h"
#include "e2e/pty_session.h"
#include "screen/screen.h"
#include "support/memory_terminal.h"
#include "terminal/screen_painter.h"
#include "terminal/terminal_capabilities.h"

namespace quire::e2e {
namespace {

constexpr int kRows = 25;

// A console whose presented images a painter draws on libvterm.
class PaintedScreen {
 public:
  PaintedScreen(const char* term, bool utf8) {
    std::string lacking;
    caps_ = *ReadCapabilities(term, -1, lacking);
    std::vector<int> colours;
    for (int pc = 0; pc < 16; ++pc)
      colours.push_back(TerminalColour(pc, ColourDepth::kFull));
    FindSgrParameters(caps_, colours);
    painter_ = std::make_unique<ScreenPainter>(caps_, utf8, ColourDepth::kFull);
    std::string out;
    painter_->Clear(PaintArea{}, out);
    vt_.Feed(out);
    screen.Start();
  }

  // Presents the console's cells; returns the bytes painted.
  std::string Show() {
    screen.console.Flush();
    return Paint(terminal_.LastImage());
  }
  std::string Paint(const ScreenImage& image) {
    std::string out;
    painter_->Paint(image, out);
    vt_.Feed(out);
    return out;
  }
  const VtScreen& Vt() const { return vt_; }

  MemoryTerminal terminal_{kRows};
  Screen screen{terminal_};

 private:
  TerminalCapabilities caps_;
  std::unique_ptr<ScreenPainter> painter_;
  VtScreen vt_{kRows, kScreenColumns};
};

// The code points of a glyph; none for a cluster the table does not hold.
std::u32string GlyphText(uint32_t glyph, const ScreenClusters* clusters) {
  if ((glyph & kClusterGlyph) == 0) return std::u32string(1, glyph);
  std::u32string text;
  std::string_view utf8 = clusters != nullptr ? clusters->Text(glyph) : std::string_view();
  while (!utf8.empty()) {
    const Utf8Sequence next = DecodeUtf8Sequence(utf8);
    text += next.codePoint;
    utf8.remove_prefix(static_cast<size_t>(next.length));
  }
  return text;
}

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text)
    AppendUtf8(out, c);
  return out;
}

// Every cell of the image as a UTF-8 terminal shows it: characters, widths and colours. A glyph
// of its own where it fills the columns it is drawn in (a wide one needs its right half after
// it), else the glyph of the code page 437 byte. Where the glyph is one that terminals draw in
// other widths, only its first code point, and not its right half.
::testing::AssertionResult ShowsImage(const VtScreen& vt, std::span<const ScreenCell> cells,
                                      const ScreenClusters* clusters) {
  for (int row = 1; row <= kRows; ++row) {
    const auto line = cells.subspan(static_cast<size_t>(row - 1) * kScreenColumns, kScreenColumns);
    bool wideBefore = false;  // the cell before is a wide glyph drawn whole
    for (int col = 1; col <= kScreenColumns; ++col) {
      const ScreenCell cell = line[col - 1];
      const CellInfo shown = vt.Cell(col, row);
      auto fail = [&](const std::string& what) {
        return ::testing::AssertionFailure()
               << what << " at column " << col << ", row " << row << "\n"
               << vt.Dump();
      };
      if (wideBefore) {
        wideBefore = false;
        if (!line[col - 2].uncertain && !shown.rightHalf) return fail("no right half");
        continue;
      }
      const bool lead = cell.width == 2 && col < kScreenColumns && line[col].width == 0;
      std::u32string expected(1, Cp437Glyph(cell.ch));
      if (cell.glyph != 0 && (lead || cell.width == 1)) {
        const std::u32string own = GlyphText(cell.glyph, clusters);
        if (!own.empty()) expected = own;
        wideBefore = lead && !own.empty();
      }
      const std::u32string got = shown.chars.empty() ? U" " : shown.chars;
      const bool uncertain = cell.uncertain && cell.glyph != 0;
      if (uncertain ? got[0] != expected[0] : got != expected) {
        return fail("\"" + Utf8(got) + "\" for \"" + Utf8(expected) + "\"");
      }
      if (!uncertain && shown.width != (wideBefore ? 2 : 1)) return fail("width");
      if (shown.bg != cell.attr >> 4) return fail("background");
      if (got != U" " && shown.fg != (cell.attr & 0x0F)) return fail("foreground");
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ShowsConsole(const PaintedScreen& painted) {
  const Console& console = painted.screen.console;
  return ShowsImage(painted.Vt(), console.Cells(), &console.Clusters());
}

// Ten times "中文字符": 40 wide characters, 80 columns.
std::string WideLine() {
  std::string line;
  for (int i = 0; i < 10; ++i)
    line += "中文字符";
  return line;
}

// Rows of wide characters from column 1, from column 2, and broken by narrow text, in turn.
void FillWide(ScreenOutput& out) {
  for (int row = 1; row <= kRows; ++row) {
    const auto attr = static_cast<uint8_t>(row % 7 << 4 | 0x0F);
    out.PutText(1, row, attr, "x");
    out.PutUtf8(row % 3 == 0 ? 1 : 2, row, WideLine(), attr, 80);
    if (row % 3 == 2) out.PutText(21, row, attr, "yz");
  }
}

// A line of a text mixing wide characters and narrow ones.
std::string MixedLine(int n) {
  return "第" + std::to_string(n) + "行: 中文 and words, " + std::string(n % 4, ' ') +
         "漢字かな交じり text " + std::to_string(n * 7);
}

void ShowLines(ScreenOutput& out, int first) {
  out.ClearRect(1, 2, 80, 24, 7, 0);
  for (int row = 2; row <= 24; ++row)
    out.PutUtf8(1, row, MixedLine(first + row), 0x07, 80);
}

struct Step {
  std::function<void(Screen&)> write;
  // What the bytes painted for the step must hold, where it matters.
  std::string bytes;
};
struct Case {
  const char* name;
  std::vector<Step> steps;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  Case edges{"narrow and wide meet at every edge", {}};
  edges.steps.push_back({[](Screen& s) {
                           s.output.PutUtf8(1, 2, WideLine(), 0x1F, 80);
                           s.output.PutUtf8(2, 3, WideLine(), 0x2F, 80);
                           s.output.PutText(1, 4, 0x07, std::string(80, 'a'));
                           s.output.PutUtf8(1, 5, WideLine(), 0x3F, 80);
                         },
                         ""});
  for (int k = 1; k <= 9; ++k) {
    edges.steps.push_back({[k](Screen& s) {
                             s.output.PutText(k * 3, 2, 0x70, "x");
                             s.output.PutText(k * 3, 3, 0x70, k % 2 == 0 ? "xy" : "x");
                             s.output.PutUtf8(k * 3, 4, "中", 0x4F, 2);
                             s.output.PutUtf8(k * 3 + k % 2, 5, "丁", 0x5F, 2);
                           },
                           ""});
  }
  // Narrow cells changed on both sides of a pair that stays: it is not written again as its
  // code page 437 bytes.
  edges.steps.push_back({[](Screen& s) {
                           s.output.PutText(1, 7, 0x07, "a");
                           s.output.PutUtf8(2, 7, "中", 0x07, 2);
                           s.output.PutText(4, 7, 0x07, "b");
                         },
                         ""});
  edges.steps.push_back({[](Screen& s) {
                           s.output.PutText(1, 7, 0x07, "x");
                           s.output.PutText(4, 7, 0x07, "y");
                         },
                         ""});
  // Attributes painted over halves of pairs: the halves change, their leads do not.
  edges.steps.push_back({[](Screen& s) { s.output.PaintRect(4, 2, 9, 5, 15, 4); }, ""});
  edges.steps.push_back({[](Screen& s) { s.output.PaintRect(5, 2, 10, 5, 14, 6); }, ""});
  cases.push_back(edges);

  cases.push_back({"rows with wide characters scroll",
                   {{[](Screen& s) { ShowLines(s.output, 1); }, ""},
                    {[](Screen& s) { ShowLines(s.output, 2); }, "\x1b[2;24r"},
                    {[](Screen& s) { ShowLines(s.output, 24); }, ""},
                    {[](Screen& s) { ShowLines(s.output, 2); }, ""}}});

  cases.push_back({"erasing across pairs",
                   {{[](Screen& s) { FillWide(s.output); }, ""},
                    {[](Screen& s) {
                       s.output.ClearRect(4, 3, 80, 3, 7,
                                          1);  // from a right half to the line's end
                       s.output.ClearRect(6, 6, 25, 6, 7, 1);     // from a right half to a lead
                       s.output.ClearRect(3, 9, 30, 9, 7, 0);     // from a lead to a right half
                       s.output.ClearRect(10, 12, 14, 14, 7, 2);  // across rows of either parity
                     },
                     ""},
                    {[](Screen& s) {
                       s.output.PutUtf8(5, 3, WideLine(), 0x1F, 20);
                       s.output.PutUtf8(7, 6, WideLine(), 0x1F, 20);
                     },
                     ""}}});

  cases.push_back({"popups over wide characters",
                   {{[](Screen& s) { FillWide(s.output); }, ""},
                    {[](Screen& s) { s.popups.OpenPopup(11, 5, 30, 12, 15, 1, 6); }, ""},
                    {[](Screen& s) { s.popups.OpenPopup(16, 8, 39, 15, 14, 4, 6); }, ""},
                    {[](Screen& s) { s.output.PutUtf8(18, 10, "窓の中の文字", 0x4E, 20); }, ""},
                    {[](Screen& s) { s.popups.ClosePopup(); }, ""},
                    {[](Screen& s) { s.popups.ClosePopup(); }, ""}}});

  // Each uncertain glyph is followed by an address of the cursor on its row.
  cases.push_back(
      {"text after emoji and flags",
       {{[](Screen& s) {
           s.output.PutUtf8(1, 5, "\U0001F600x \u2764\uFE0Fy \U0001F1EB\U0001F1F7z after", 0x07,
                            80);
         },
         "\u2764\uFE0F\x1b[5;7H"},
        {[](Screen& s) { s.output.PutText(1, 5, 0x07, "abcdefghijklm"); }, ""},
        {[](Screen& s) { s.output.PutUtf8(2, 5, "\u2764\uFE0F\u2764\uFE0F\U0001F600.", 0x1F, 80); },
         ""}}});

  cases.push_back({"the last column",
                   {{[](Screen& s) {
                       s.output.PutText(1, 1, 0x70, "the top row");
                       s.output.PutUtf8(2, 6, WideLine(), 0x1E, 80);  // a blank in column 80
                       s.output.PutUtf8(79, 24, "中文", 0x1E, 80);
                       s.output.PutUtf8(79, 25, "中文", 0x1E, 80);  // the screen's last cell
                     },
                     ""},
                    {[](Screen& s) {
                       s.output.PutText(80, 24, 0x2F, "x");
                       s.output.PutUtf8(77, 25, "字符", 0x3F, 80);
                     },
                     ""}}});
  return cases;
}

TEST(WideCharactersOnVterm, EveryStepShowsTheConsolesCells) {
  for (const char* term : {"xterm-256color", "screen-256color"}) {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(std::string(term) + ": " + c.name);
      PaintedScreen painted(term, true);
      for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        c.steps[i].write(painted.screen);
        const std::string bytes = painted.Show();
        ASSERT_TRUE(ShowsConsole(painted));
        if (!c.steps[i].bytes.empty()) {
          EXPECT_NE(bytes.find(c.steps[i].bytes), std::string::npos);
        }
      }
    }
  }
}

// Images that no console makes: halves without their other half and clusters without a table
// (drawn as their code page 437 bytes), wide leads in the last column, edits of every kind at
// random places and rows moved, one image after another.
TEST(WideCharactersOnVterm, ImagesWithHalvesAnywhereEndAsPresented) {
  const ScreenCell kinds[] = {
      {'a', 0x07},
      {'?', 0x1F, 1, false, U'Ж'},
      {'?', 0x70, 2, false, U'中'},  // followed by its right half, or alone
      {'?', 0x4E, 0, false, U'文'},  // a right half alone
      {' ', 0x1F},
      {'b', 0x4E},
      {'?', 0x70, 2, false, kClusterGlyph | 7},  // a cluster not in the image's table
  };
  std::mt19937 random(28);
  for (const char* term : {"xterm-256color", "screen-256color"}) {
    SCOPED_TRACE(term);
    PaintedScreen painted(term, true);
    std::vector<ScreenCell> cells(static_cast<size_t>(kScreenColumns) * kRows);
    ScreenImage image;
    image.rows = kRows;
    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      if (step % 9 == 8) {
        std::rotate(cells.begin() + kScreenColumns, cells.begin() + 2 * kScreenColumns,
                    cells.end() - kScreenColumns);
      }
      for (int edit = 0; edit < 4; ++edit) {
        size_t at = random() % cells.size();
        for (int n = static_cast<int>(random() % 12); n > 0 && at < cells.size(); --n) {
          ScreenCell cell = kinds[random() % std::size(kinds)];
          cells[at++] = cell;
          if (cell.width == 2 && random() % 4 != 0 && at < cells.size()) {
            cell.width = 0;
            cells[at++] = cell;
          }
        }
      }
      image.cells = cells;
      painted.Paint(image);
      ASSERT_TRUE(ShowsImage(painted.Vt(), cells, nullptr));
    }
  }
}

// Blanks erased up to the lead of a wide character shown, whose right half the image keeps (a
// half without its lead): the half is drawn again, as its byte.
TEST(WideCharactersOnVterm, AnEraseThatCutsAPairDrawsTheHalfAgain) {
  PaintedScreen painted("xterm-256color", true);
  std::vector<ScreenCell> cells(static_cast<size_t>(kScreenColumns) * kRows);
  const ScreenCell lead{'?', 0x07, 2, false, U'中'};
  ScreenCell half = lead;
  half.width = 0;
  ScreenImage image;
  image.rows = kRows;
  image.cells = cells;
  for (int col = 0; col < 12; ++col)
    cells[kScreenColumns + col] = {'w', 0x1F};
  cells[kScreenColumns + 12] = lead;
  cells[kScreenColumns + 13] = half;
  painted.Paint(image);
  ASSERT_TRUE(ShowsImage(painted.Vt(), cells, nullptr));
  for (int col = 2; col < 13; ++col)
    cells[kScreenColumns + col] = {' ', 0x1F};
  const std::string bytes = painted.Paint(image);
  EXPECT_TRUE(std::regex_search(bytes, std::regex("\x1b\\[[0-9]*X"))) << "an erase";
  EXPECT_TRUE(ShowsImage(painted.Vt(), cells, nullptr));
}

// Erasing blanks that cut pairs: the erase is sent (where the terminal has bce) and the halves
// left are drawn again.
TEST(WideCharactersOnVterm, BlanksAcrossPairsAreErased) {
  PaintedScreen painted("xterm-256color", true);
  FillWide(painted.screen.output);
  painted.Show();
  painted.screen.output.ClearRect(6, 6, 25, 6, 7, 1);
  painted.screen.output.ClearRect(4, 3, 80, 3, 7, 1);
  const std::string bytes = painted.Show();
  EXPECT_TRUE(std::regex_search(bytes, std::regex("\x1b\\[[0-9]*X"))) << "an erase of characters";
  EXPECT_TRUE(std::regex_search(bytes, std::regex("\x1b\\[K"))) << "an erase to the line's end";
  EXPECT_TRUE(ShowsConsole(painted));
}

// Without UTF-8 each cell shows its code page 437 byte's stand-in: '?' in both columns of a
// character that has none.
TEST(WideCharactersOnVterm, WithoutUtf8CellsShowTheirStandIns) {
  PaintedScreen painted("xterm-256color", false);
  ScreenOutput& out = painted.screen.output;
  out.PutUtf8(1, 2, "中文 Привет cafe\u0301 \U0001F600!", 0x07, 80);
  out.PutUtf8(2, 3, WideLine(), 0x1F, 80);
  painted.Show();
  out.PutText(5, 3, 0x70, "ab");
  painted.Show();
  const Console& console = painted.screen.console;
  for (int row = 2; row <= 3; ++row) {
    std::string expected;
    for (int col = 1; col <= kScreenColumns; ++col)
      expected += Cp437Narrow(console.Cell(col, row).ch).ascii;
    EXPECT_EQ(painted.Vt().RowText(row), expected) << "row " << row;
  }
  EXPECT_EQ(painted.Vt().RowText(2, 1, 20), "?\?\?\? ?\?\?\?\?\? cafe ?\?!");
}

}  // namespace
}  // namespace quire::e2e
