// The terminal backend in this process on a pseudo-terminal read by libvterm: scrolling hints
// of every direction and size, hints that make no sense, the viewer's screens on each terminal
// of the table and screens changed at random, 80 columns wide or as wide as the terminal, always
// end in the presented image, cell by cell.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "terminal/tty_terminal.h"

namespace quire::e2e {
namespace {

class InProcessTerminal : public ::testing::Test {
 protected:
  static constexpr int kRows = 25;

  void SetUp() override { Open("xterm-256color"); }
  void Open(const char* term, int columns = kScreenColumns, TtySettings settings = {}) {
    terminal_.reset();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    columns_ = columns;
    screen_.emplace(kRows, columns);
    setenv("TERM", term, 1);
    setenv("LC_CTYPE", "C.UTF-8", 1);
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = static_cast<unsigned short>(columns);
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    terminal_ = std::make_unique<TtyTerminal>(slave_, settings);
  }
  void TearDown() override {
    terminal_.reset();
    close(master_);
    close(slave_);
  }

  // Presents the cells as an image of kRows rows (as wide as that makes it).
  void Show(const std::vector<ScreenCell>& cells) {
    ScreenImage image;
    image.cells = cells;
    image.columns = static_cast<int>(cells.size()) / kRows;
    image.rows = kRows;
    terminal_->Present(image);
    Drain();
  }
  // Reads what the terminal was sent into the screen.
  void Drain() {
    char buffer[65536];
    pollfd fd{master_, POLLIN, 0};
    while (poll(&fd, 1, 30) > 0) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      screen_->Feed(std::string_view(buffer, static_cast<size_t>(n)));
      sent_.append(buffer, static_cast<size_t>(n));
    }
  }

  // Row r of the image: its own letters and an attribute of its own.
  static std::vector<ScreenCell> Page(int first) {
    std::vector<ScreenCell> cells(kScreenColumns * kRows);
    for (int row = 0; row < kRows; ++row) {
      for (int col = 0; col < kScreenColumns; ++col) {
        cells[row * kScreenColumns + col] = {static_cast<uint8_t>('A' + (first + row) % 26),
                                             static_cast<uint8_t>(0x0F | (first + row) % 7 << 4)};
      }
    }
    return cells;
  }

  static std::vector<ScreenCell> ViewerScreen(int first, const std::string& position,
                                              int columns = kScreenColumns);

  // Every cell's glyph and colours as seen (the attributes use no bright background), in the
  // image's columns centred on the terminal, or as many as it has; beside them the terminal's
  // own background.
  void ExpectShown(const std::vector<ScreenCell>& cells, const std::string& what) {
    const int width = static_cast<int>(cells.size()) / kRows;
    const int shown = std::min(width, columns_);
    const int left = (columns_ - shown) / 2;
    for (int row = 1; row <= kRows; ++row) {
      const auto image = [&](int col) { return cells[(row - 1) * width + col - left - 1]; };
      std::string expected;
      for (int col = left + 1; col <= left + shown; ++col)
        expected += static_cast<char>(image(col).ch);
      ASSERT_EQ(screen_->RowText(row, left + 1, left + shown), expected) << what << ", row " << row;
      for (int col = 1; col <= columns_; ++col) {
        if (col <= left || col > left + shown) {
          ASSERT_EQ(screen_->Cell(col, row).bg, -1) << what << ", row " << row << ", margin";
          continue;
        }
        const CellInfo cell = screen_->Cell(col, row);
        ASSERT_EQ(cell.bg, image(col).attr >> 4) << what << ", row " << row << ", column " << col;
        if (image(col).ch == ' ') continue;
        ASSERT_EQ(cell.fg, image(col).attr & 0x0F) << what << ", row " << row << ", column " << col;
      }
    }
  }

  int master_ = -1, slave_ = -1;
  int columns_ = kScreenColumns;
  std::unique_ptr<TtyTerminal> terminal_;
  std::optional<VtScreen> screen_;
  std::string sent_;  // everything the terminal was sent
};

// At the end the alternate screen is left; where there is none (the terminal has none, or it
// is left alone) the text stays and only the title and command rows are cleared, the cursor at
// the start of the last row, where the shell writes its prompt.
TEST_F(InProcessTerminal, WithoutAnAlternateScreenTheEndClearsOnlyTheStatusRows) {
  const struct {
    const char* term;
    bool keepScreen, alternate;
  } cases[] = {{"xterm-256color", false, true},
               {"xterm-256color", true, false},
               {"linux", false, false},
               {"vt100", false, false}};
  for (const auto& c : cases) {
    const std::string what = std::string(c.term) + (c.keepScreen ? " kept" : "");
    Open(c.term, kScreenColumns, TtySettings{c.keepScreen});
    Show(Page(0));
    EXPECT_EQ(screen_->AltScreen(), c.alternate) << what;
    terminal_.reset();
    Drain();
    EXPECT_FALSE(screen_->AltScreen()) << what;
    for (int row = 1; row <= kRows; ++row) {
      const bool blank = c.alternate || row == 1 || row == kRows;
      const std::string expected(kScreenColumns, blank ? ' ' : static_cast<char>('A' + row - 1));
      EXPECT_EQ(screen_->RowText(row), expected) << what << ", row " << row;
    }
    if (c.alternate) continue;  // the terminal puts back the cursor it had
    EXPECT_EQ(screen_->CursorRow(), kRows) << what;
    EXPECT_EQ(screen_->CursorColumn(), 1) << what;
  }
}

TEST_F(InProcessTerminal, ScrollHintsEndInThePresentedImage) {
  struct Hint {
    int top, bottom, lines;
  };
  std::vector<ScreenCell> page = Page(0);
  Show(page);
  for (Hint h : {Hint{2, 24, 1}, Hint{2, 24, -1}, Hint{2, 24, 3}, Hint{1, 25, -2}, Hint{5, 10, 5},
                 Hint{10, 11, -1}}) {
    // What the program did: the rows of the region moved, the opened rows filled afresh.
    std::vector<ScreenCell> next = page;
    for (int row = h.top; row <= h.bottom; ++row) {
      int from = row + h.lines;
      for (int col = 0; col < kScreenColumns; ++col) {
        ScreenCell& cell = next[(row - 1) * kScreenColumns + col];
        cell = from >= h.top && from <= h.bottom ? page[(from - 1) * kScreenColumns + col]
                                                 : ScreenCell{'#', 0x4F};
      }
    }
    terminal_->NoteScroll(h.top, h.bottom, h.lines);
    Show(next);
    ExpectShown(next, "scroll " + std::to_string(h.top) + ".." + std::to_string(h.bottom) + " by " +
                          std::to_string(h.lines));
    page = next;
  }
}

// Pages forward and back without hints: the terminal's scrolling moves what it can, and the
// screen ends as presented.
TEST_F(InProcessTerminal, PagesWithoutHintsEndInThePresentedImage) {
  for (int first : {0, 22, 44, 22, 0, 1, 0}) {
    std::vector<ScreenCell> page = Page(first);
    for (int col = 0; col < kScreenColumns; ++col) {
      page[col] = {'=', 0x70};                                              // a bar above
      page[(kRows - 1) * kScreenColumns + col] = {'-', 0x70};               // and below
      if (col > 60) page[(first % kRows) * kScreenColumns + col].ch = ' ';  // a shorter row
    }
    Show(page);
    ExpectShown(page, "page from " + std::to_string(first));
  }
}

// Rows of a few letters and long coloured blanks: erased where the entry says the terminal
// erases in the current background (bce), written as blanks where it does not.
TEST_F(InProcessTerminal, BlanksAreErasedOnlyWhereTheTerminalHasBce) {
  for (auto [term, bce] :
       {std::pair{"xterm-256color", true}, std::pair{"screen-256color", false}}) {
    Open(term);
    sent_.clear();
    std::vector<ScreenCell> page = Page(0);
    for (int row = 0; row < kRows; ++row) {
      for (int col = 3; col < kScreenColumns; ++col)
        page[row * kScreenColumns + col].ch = ' ';
    }
    Show(page);
    ExpectShown(page, term);
    const bool erased = std::regex_search(sent_, std::regex("\x1b\\[[0-9]*[KX]"));
    EXPECT_EQ(erased, bce) << term;
  }
}

// A screen as the viewer draws it, from line `first` of a text: bars above and below with words
// at both ends and long blanks between, lines of the text in another pair of the same colours
// (some indented, some filling the row, some empty, a highlighted word) and the bar's position
// field. Only dark colours: the same on terminals of 8 colours.
std::vector<ScreenCell> InProcessTerminal::ViewerScreen(int first, const std::string& position,
                                                        int columns) {
  std::vector<ScreenCell> cells(static_cast<size_t>(columns) * kRows, ScreenCell{' ', 0x07});
  auto put = [&cells, columns](int row, int column, const std::string& text, uint8_t attr) {
    for (int i = 0; i < static_cast<int>(text.size()) && column + i < columns; ++i)
      cells[row * columns + column + i] = {static_cast<uint8_t>(text[i]), attr};
  };
  put(0, 0, std::string(columns, ' '), 0x70);
  put(0, 0, "Title of the book", 0x70);
  put(0, columns - 16, "<H>elp, <I>nfo", 0x70);
  for (int row = 1; row < kRows - 1; ++row) {
    const int line = first + row;
    if (line % 5 == 2) continue;
    const std::string words = "line " + std::to_string(line) + " of the text";
    if (line % 7 == 4) {
      put(row, 0, std::string(columns, 'w'), 0x07);
    } else {
      put(row, line % 3 == 0 ? 2 : 0, words, 0x07);
      put(row, 40, "more words", line % 4 == 0 ? 0x02 : 0x07);
    }
  }
  const int last = kRows - 1;
  put(last, 0, std::string(columns, ' '), 0x70);
  put(last, 0, position + " lines", 0x70);
  put(last, 20, "<F>ind, <R>epeat,", 0x70);
  put(last, columns - 7, "<Q>uit", 0x74);
  return cells;
}

// The first screen, a page on (scrolled), a line on (scrolled by one), a page back: every cell
// as presented on each terminal of the table, in wider terminals, and as wide as a wider
// terminal. Where the terminal erases in the current background, no long run of blanks is
// written out.
TEST_F(InProcessTerminal, ViewerScreensShowEveryCellOnEachTerminal) {
  struct Case {
    const char* term;
    int columns;  // of the terminal
    int width;    // of the image
  };
  for (auto [term, columns, width] :
       {Case{"xterm-256color", 80, 80}, Case{"xterm", 80, 80}, Case{"screen-256color", 80, 80},
        Case{"rxvt", 80, 80}, Case{"linux", 80, 80}, Case{"xterm-256color", 101, 80},
        Case{"screen-256color", 100, 80}, Case{"xterm-256color", 120, 120},
        Case{"screen-256color", 120, 120}, Case{"linux", 120, 120}}) {
    Open(term, columns);
    sent_.clear();
    for (auto [first, position] :
         {std::pair{0, "23"}, std::pair{22, "45"}, std::pair{23, "56"}, std::pair{1, "24"}}) {
      if (first == 23) terminal_->NoteScroll(2, kRows - 1, 1);
      Show(ViewerScreen(first, position, width));
      ExpectShown(
          ViewerScreen(first, position, width),
          std::string(term) + " " + std::to_string(columns) + " from " + std::to_string(first));
    }
    if (std::string(term) != "screen-256color") {
      EXPECT_EQ(sent_.find("        "), std::string::npos) << term;
    }
  }
}

// Screens changed at random from one to the next, as the viewer's moves change them: rows of
// words, blanks and lines in several looks rewritten, the window moved up or down (with the
// hint or without), single cells changed. Each ends as presented, cell by cell.
TEST_F(InProcessTerminal, ScreensChangedAtRandomEndAsPresented) {
  static constexpr uint8_t kLooks[] = {0x07, 0x70, 0x02, 0x74, 0x17, 0x40};
  static constexpr uint8_t kGlyphs[] = {' ', ' ', ' ', 'a', 'b', 'Q', '<', 0xC4, 0xB3, ' '};
  struct Case {
    const char* term;
    int columns;  // of the terminal
    int width;    // of the images
  };
  for (auto [term, columns, width] :
       {Case{"xterm-256color", 80, 80}, Case{"screen-256color", 80, 80}, Case{"linux", 80, 80},
        Case{"xterm-256color", 100, 80}, Case{"xterm-256color", 120, 120},
        Case{"screen-256color", 120, 120}}) {
    Open(term, columns);
    std::mt19937 random(7);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<ScreenCell> cells = ViewerScreen(0, "23", width);
    Show(cells);
    for (int step = 0; step < 24; ++step) {
      const int what = pick(3);
      if (what == 0) {
        for (int rows = pick(6) + 1; rows > 0; --rows) {
          const int row = pick(kRows), look = pick(6);
          for (int col = 0, run = 0; col < width; ++col, --run) {
            const uint8_t glyph = kGlyphs[pick(10)];
            if (run <= 0) run = pick(2) == 0 ? pick(30) : 0;
            cells[row * width + col] = {run > 0 ? uint8_t{' '} : glyph, kLooks[look]};
          }
        }
      } else if (what == 1) {
        const int by = pick(2) == 0 ? 1 + pick(3) : -1 - pick(3);
        std::vector<ScreenCell> moved = cells;
        for (int row = 1; row < kRows - 1; ++row) {
          const int from = row + by;
          for (int col = 0; col < width; ++col) {
            moved[row * width + col] =
                from >= 1 && from < kRows - 1 ? cells[from * width + col] : ScreenCell{' ', 0x07};
          }
        }
        cells = moved;
        if (pick(2) == 0) terminal_->NoteScroll(2, kRows - 1, by);
      } else {
        for (int n = pick(8) + 1; n > 0; --n)
          cells[pick(kRows * width)] = {kGlyphs[pick(10)], kLooks[pick(6)]};
      }
      Show(cells);
      ExpectShown(cells, std::string(term) + " " + std::to_string(columns) + " by " +
                             std::to_string(width) + ", step " + std::to_string(step));
    }
  }
}

// On a terminal of 120 columns, images of its width fill it, an 80-column one stands centred
// with the terminal's own background beside it, and one wider than the terminal shows its first
// 120 columns; each change of width draws the screen afresh.
TEST_F(InProcessTerminal, ImagesOfEachWidthAreLaidOutOnTheTerminal) {
  Open("xterm-256color", 120);
  for (auto [width, first] : {std::pair{120, 0}, std::pair{80, 22}, std::pair{120, 23},
                              std::pair{130, 1}, std::pair{120, 0}}) {
    Show(ViewerScreen(first, std::to_string(first), width));
    ExpectShown(ViewerScreen(first, std::to_string(first), width),
                std::to_string(width) + " columns from " + std::to_string(first));
  }
}

TEST_F(InProcessTerminal, HintsThatMakeNoSenseAreIgnored) {
  Show(Page(0));
  for (auto [top, bottom, lines] :
       {std::tuple{0, 24, 1}, std::tuple{2, 26, 1}, std::tuple{10, 5, 1}, std::tuple{2, 24, 0},
        std::tuple{2, 24, 23}, std::tuple{2, 24, -40}, std::tuple{-5, 300, 2}}) {
    terminal_->NoteScroll(top, bottom, lines);
  }
  std::vector<ScreenCell> next = Page(3);
  Show(next);
  ExpectShown(next, "after hints outside the screen");
}

// With QUIRE_MOUSE=on clicks come only while a waiting place wants them: any other click is
// dropped on the way, and a key test that finds only such a click finds nothing (it never
// blocks). The reports are asked for at the first wait that wants them.
TEST_F(InProcessTerminal, ClicksComeOnlyWhileAWaitWantsThem) {
  setenv("QUIRE_MOUSE", "on", 1);
  Open("xterm-256color");
  unsetenv("QUIRE_MOUSE");
  Show(Page(0));
  auto type = [&](std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    pollfd fd{slave_, POLLIN, 0};
    poll(&fd, 1, 1000);
  };
  type("\x1b[<0;5;6M");
  EXPECT_FALSE(terminal_->InputWaiting());
  type("x");
  ASSERT_TRUE(terminal_->InputWaiting());
  EXPECT_EQ(terminal_->ReadInput().key, (KeyPress{'x', false}));
  EXPECT_EQ(sent_.find("\x1b[?1000h"), std::string::npos);

  terminal_->SetPointerMode(PointerMode::kWheelScrolls);
  type("\x1b[<0;5;6M\x1b[<65;5;6M");
  EXPECT_EQ(terminal_->ReadInput().click, (PointerClick{5, 6}));
  EXPECT_EQ(terminal_->ReadInput().key, (KeyPress{0x50, true})) << "the wheel as Down";
  terminal_->SetPointerMode(PointerMode::kOff);
  type("y");
  EXPECT_EQ(terminal_->ReadInput().key, (KeyPress{'y', false}));
  Show(Page(0));
  EXPECT_NE(sent_.find("\x1b[?1007h\x1b[?1000h\x1b[?1006h"), std::string::npos);
}

// A click comes in the image's own columns: beside a centred image it is dropped, on an image
// as wide as the terminal it keeps its column.
TEST_F(InProcessTerminal, ClicksComeInTheImagesColumns) {
  setenv("QUIRE_MOUSE", "on", 1);
  Open("xterm-256color", 120);
  unsetenv("QUIRE_MOUSE");
  terminal_->SetPointerMode(PointerMode::kWheelScrolls);
  auto click = [&](std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    pollfd fd{slave_, POLLIN, 0};
    poll(&fd, 1, 1000);
  };
  Show(ViewerScreen(0, "23"));
  click("\x1b[<0;15;6M\x1b[<0;25;6M");
  ASSERT_TRUE(terminal_->InputWaiting());
  EXPECT_EQ(terminal_->ReadInput().click, (PointerClick{5, 6})) << "beside the 80 columns: none";
  Show(ViewerScreen(0, "23", 120));
  click("\x1b[<0;110;6M");
  ASSERT_TRUE(terminal_->InputWaiting()) << "a click beyond column 80";
  EXPECT_EQ(terminal_->ReadInput().click, (PointerClick{110, 6}));
}

}  // namespace
}  // namespace quire::e2e
