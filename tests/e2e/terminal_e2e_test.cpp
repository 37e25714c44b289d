// The terminal backend seen through a terminal emulator, with the test pattern program: glyphs,
// colours, scrolling and the alternate screen on each terminal type of the table; and every
// colour scheme of the viewer on 8 and 16 colours.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "e2e/pty_session.h"

namespace quire::e2e {
namespace {

SessionOptions Pattern(std::string term = "xterm-256color", int rows = 25, int columns = 80) {
  SessionOptions options;
  options.program = QUIRE_TEST_PATTERN_PATH;
  options.term = std::move(term);
  options.rows = rows;
  options.columns = columns;
  return options;
}

// Starts the pattern and waits until it has drawn its status row.
void Start(PtySession& session, int row = 25) {
  ASSERT_TRUE(session.WaitForText(row, "K0 --")) << session.Screen().Dump();
  session.WaitSettled(50);
}

// The terminals of the table (bce or not: rxvt, linux and the xterms erase in the current
// background, screen and tmux do not): how many colours (8: bright foregrounds in bold), and
// whether the emulator here shows the alternate screen the entry asks for (rxvt's DECSET 47 it
// does not take; linux has none).
struct Term {
  const char* name;
  bool sixteen;  // 16 colours or more
  bool altScreen;
};
class EachTerm : public ::testing::TestWithParam<Term> {};
INSTANTIATE_TEST_SUITE_P(
    Terms, EachTerm,
    ::testing::Values(Term{"xterm-256color", true, true}, Term{"xterm", false, true},
                      Term{"xterm-16color", true, true}, Term{"rxvt", false, false},
                      Term{"rxvt-unicode-256color", true, true}, Term{"rxvt-unicode", true, true},
                      Term{"screen", false, true}, Term{"tmux-256color", true, true},
                      Term{"linux", false, false}),
    [](const ::testing::TestParamInfo<Term>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

TEST_P(EachTerm, EveryByteShowsItsGlyph) {
  PtySession session(Pattern(GetParam().name));
  Start(session);
  for (int b = 0; b < 256; ++b) {
    int expected = b == 0 || b == 0xFF ? ' ' : b;
    EXPECT_EQ(session.Cell(1 + b % 32, 2 + b / 32).ch, expected)
        << "byte " << b << " shows U+" << std::hex
        << session.Cell(1 + b % 32, 2 + b / 32).codePoint;
  }
}

TEST_P(EachTerm, EveryAttributeShowsItsColours) {
  bool sixteen = GetParam().sixteen;
  PtySession session(Pattern(GetParam().name));
  Start(session);
  for (int a = 0; a < 256; ++a) {
    CellInfo cell = session.Cell(41 + a % 16, 2 + a / 16);
    const int pcFore = a & 15, pcBack = a >> 4;  // bit 7: a bright background
    std::string where = "attribute " + std::to_string(a);
    if (pcFore == pcBack) {
      EXPECT_EQ(cell.ch, ' ') << where << ": nothing of the character can be seen";
      continue;
    }
    EXPECT_EQ(cell.ch, 'X') << where;
    EXPECT_NE(cell.fg, cell.bg) << where << ": two PC colours never become one";
    // On 8 colours a PC colour and its bright form meet as light grey (or black on it).
    const bool folded = !sixteen && (pcFore & 7) == (pcBack & 7);
    if (sixteen) {
      EXPECT_EQ(cell.fg, pcFore) << where;
      EXPECT_EQ(cell.bg, pcBack) << where;
      EXPECT_FALSE(cell.bold) << where;
    } else if (!folded) {
      EXPECT_EQ(cell.fg, pcFore & 7) << where;
      EXPECT_EQ(cell.bg, pcBack & 7) << where;
      EXPECT_EQ(cell.bold, (pcFore & 8) != 0) << where;
    }
  }
}

TEST_P(EachTerm, WithoutUtf8LineDrawingAndAsciiStandIns) {
  SessionOptions options = Pattern(GetParam().name);
  options.env = {"LANG=C"};
  PtySession session(options);
  Start(session);
  struct StandIn {
    int byte, shown;
  };
  for (StandIn s :
       {StandIn{0xDA, 0xDA}, StandIn{0xC9, 0xDA}, StandIn{0xCD, 0xC4}, StandIn{0xBA, 0xB3},
        StandIn{0xC5, 0xC5}, StandIn{0xD9, 0xD9}, StandIn{0x9C, 0x9C}, StandIn{0x82, 'e'},
        StandIn{0x01, 'o'}, StandIn{0x41, 'A'}, StandIn{0xFF, ' '}}) {
    EXPECT_EQ(session.Cell(1 + s.byte % 32, 2 + s.byte / 32).ch, s.shown) << "byte " << s.byte;
  }
}

// Rows 2..24 scrolled with the terminal's own scrolling (or drawn again where it has none), on
// the normal screen only where the terminal has no alternate one, which is left on the way out.
TEST_P(EachTerm, ScrollsRightOnItsScreenAndLeavesIt) {
  PtySession session(Pattern(GetParam().name));
  Start(session);
  EXPECT_EQ(session.Screen().AltScreen(), GetParam().altScreen);
  std::string before[26];
  for (int row = 1; row <= 25; ++row)
    before[row] = session.RowText(row);
  session.Type("S");
  ASSERT_TRUE(session.WaitForText(25, "K1 53")) << session.Screen().Dump();
  session.WaitSettled(50);
  EXPECT_EQ(session.RowText(1), before[1]);
  for (int row = 2; row <= 23; ++row)
    EXPECT_EQ(session.RowText(row), before[row + 1]) << row;
  EXPECT_EQ(session.RowText(24, 1, 10), "scrolled 1");
  EXPECT_EQ(session.Cell(11, 24).bg, 0) << "the opened row's blanks in their own colour";
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  EXPECT_FALSE(session.Screen().AltScreen());
  EXPECT_EQ(session.SttyState(), session.InitialStty());
}

TEST(Terminal, FrameStylesAndPopup) {
  PtySession session(Pattern());
  Start(session);
  struct Style {
    uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
  };
  const Style styles[] = {
      {0x20, 0x20, 0x20, 0x20, 0x20, 0x20}, {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
      {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}, {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},
      {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3}, {'A', 'A', 'A', 'A', 'A', 'A'}};
  for (int i = 0; i < 6; ++i) {
    int x = 1 + 6 * i;
    const Style& s = styles[i];
    std::string top = {char(s.topLeft), char(s.horizontal), char(s.horizontal), char(s.horizontal),
                       char(s.topRight)};
    std::string middle = {char(s.vertical), ' ', ' ', ' ', char(s.vertical)};
    std::string bottom = {char(s.bottomLeft), char(s.horizontal), char(s.horizontal),
                          char(s.horizontal), char(s.bottomRight)};
    EXPECT_EQ(session.RowText(11, x, x + 4), top) << "style " << i;
    EXPECT_EQ(session.RowText(12, x, x + 4), middle) << "style " << i;
    EXPECT_EQ(session.RowText(13, x, x + 4), bottom) << "style " << i;
    EXPECT_EQ(session.Cell(x, 11).fg, 14);
    EXPECT_EQ(session.Cell(x, 11).bg, 1);
  }
  EXPECT_EQ(session.RowText(20, 63, 67), "Popup");
  EXPECT_EQ(session.RowText(19, 61, 62), "\xDA\xC4");
  EXPECT_EQ(session.Cell(65, 21).bg, 1);
  EXPECT_EQ(session.Cell(59, 20).bg, 0) << "shadow left of the popup";
  EXPECT_EQ(session.Cell(70, 23).bg, 0) << "shadow below the popup";
}

TEST(Terminal, CursorIsAnUnderlineWhereTheProgramPutsIt) {
  PtySession session(Pattern());
  Start(session);
  EXPECT_TRUE(session.Screen().CursorVisible());
  EXPECT_TRUE(session.Screen().CursorUnderline());
  EXPECT_EQ(session.Screen().CursorColumn(), 1);
  EXPECT_EQ(session.Screen().CursorRow(), 1);
}

TEST(Terminal, MonochromeAsTheMonochromeAdapter) {
  SessionOptions options = Pattern();
  options.env = {"NO_COLOR=1"};
  PtySession session(options);
  Start(session);
  auto at = [&](int a) { return session.Cell(41 + a % 16, 2 + a / 16); };
  EXPECT_TRUE(at(0x70).reverse);
  EXPECT_TRUE(at(0x01).underline);
  EXPECT_TRUE(at(0x0F).bold);
  EXPECT_FALSE(at(0x07).bold || at(0x07).underline || at(0x07).reverse);
  EXPECT_EQ(at(0x00).ch, ' ');
  EXPECT_EQ(at(0x1E).fg, -1);
  EXPECT_EQ(at(0x1E).bg, -1);
}

TEST(Terminal, BlinkModeMakesBitSevenBlink) {
  SessionOptions options = Pattern();
  options.args = {"--blink"};
  PtySession session(options);
  Start(session);
  CellInfo cell = session.Cell(41 + 0xCE % 16, 2 + 0xCE / 16);
  EXPECT_TRUE(cell.blink);
  EXPECT_EQ(cell.bg, 4);
  EXPECT_EQ(cell.fg, 14);
}

// Every colour scheme on 8 and 16 colours, in the manual's first section: no character is drawn
// in the colour of its own background (the bars of two schemes are black on dark grey on the PC).
class EachScheme : public ::testing::TestWithParam<std::tuple<const char*, int>> {};
INSTANTIATE_TEST_SUITE_P(SchemesOnFewColours, EachScheme,
                         ::testing::Combine(::testing::Values("xterm", "xterm-16color"),
                                            ::testing::Range(0, 19)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
                           std::string name = std::get<0>(info.param);
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name + "_scheme" + std::to_string(std::get<1>(info.param));
                         });

TEST_P(EachScheme, EveryCharacterStandsOutFromItsBackground) {
  auto [term, scheme] = GetParam();
  SessionOptions options;
  options.program = QUIRE_PATH;
  options.term = term;
  options.args = {std::to_string(scheme)};
  PtySession session(options);
  ASSERT_TRUE(session.WaitFor([&] {
    return session.Screen().Dump().find("Enter reads") != std::string::npos;
  })) << session.Screen().Dump();
  session.Type("<Enter>");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.WaitSettled(50);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      CellInfo cell = session.Cell(column, row);
      if (cell.ch == ' ') continue;
      ASSERT_NE(cell.fg, cell.bg) << "row " << row << ", column " << column << "\n"
                                  << session.Screen().Dump();
    }
  }
}

}  // namespace
}  // namespace quire::e2e
