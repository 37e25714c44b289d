// A viewer core over an in-memory terminal with a Search wired in as its find command, for the
// find's tests. The terminal keeps the command row of every presented screen, so a test sees the
// progress and the messages that the find showed while it ran, and the delays it asked for.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_builder.h"
#include "platform/memory_terminal.h"
#include "search/search.h"
#include "support/screen_text.h"
#include "viewer/viewer_core.h"

namespace quire::testing {

class RecordingTerminal : public MemoryTerminal {
 public:
  explicit RecordingTerminal(bool colour) : MemoryTerminal(25, colour) {}

  struct Cursor {
    int column, row;
    bool visible;
  };
  struct Delay {
    int ms;
    std::vector<ScreenCell> bottomRow;  // the command row shown while waiting
  };

  void Present(const ScreenImage& image) override {
    MemoryTerminal::Present(image);
    const size_t start = static_cast<size_t>(image.rows - 1) * kScreenColumns;
    bottomRows.emplace_back(image.cells.begin() + static_cast<long>(start),
                            image.cells.begin() + static_cast<long>(start + kScreenColumns));
    cursors.push_back({image.cursorColumn, image.cursorRow, image.cursorVisible});
  }
  void DelayMs(int ms) override {
    MemoryTerminal::DelayMs(ms);
    delays.push_back({ms, bottomRows.empty() ? std::vector<ScreenCell>{} : bottomRows.back()});
  }

  // True when some presented command row held `text` from column `column` on.
  bool Showed(std::string_view text, int column) const {
    for (const auto& row : bottomRows) {
      if (CellsText(row).compare(static_cast<size_t>(column - 1), text.size(), text) == 0) {
        return true;
      }
    }
    return false;
  }

  static std::string CellsText(const std::vector<ScreenCell>& cells) {
    std::string text;
    for (const ScreenCell& cell : cells)
      text += static_cast<char>(cell.ch);
    return text;
  }

  std::vector<std::vector<ScreenCell>> bottomRows;  // one per presented screen
  std::vector<Cursor> cursors;                      // the same screens' cursors
  std::vector<Delay> delays;
};

// The commands of the main loop: find goes to the Search, the others do nothing.
class FindCommands : public Commands {
 public:
  explicit FindCommands(Search& search) : search_(search) {}
  bool FindText(bool repeat) override { return search_.FindText(repeat); }
  bool HasSearchText() const override { return !search_.SearchText.empty(); }
  void PrintText() override {}
  void SendToFile() override {}
  void OpenSectionMenu() override {}
  void OpenLauncher() override {}
  void ShowHelp() override {}

 private:
  Search& search_;
};

// `count` lines of filler, with the lines named in `special` (1-based) replaced.
inline BookBuilder FillerBook(int count, const std::map<int, std::string>& special = {}) {
  BookBuilder builder;
  for (int n = 1; n <= count; ++n) {
    const auto it = special.find(n);
    builder.Line(it != special.end() ? it->second : "plain filler of line " + std::to_string(n));
  }
  return builder;
}

// The find colour: black on cyan, or black on light grey on a monochrome screen.
inline constexpr uint8_t kFindColour = 0x30, kMonoFindColour = 0x70;

class FindHarness {
 public:
  explicit FindHarness(const BookBuilder& builder, bool colour = true)
      : terminal(colour),
        findColour(colour ? kFindColour : kMonoFindColour),
        book(builder.BuildImage()),
        core(terminal, book, ViewerSettings{}),
        search(core),
        commands_(search) {
    core.SetCommands(&commands_);
    core.StartViewer();
    core.page.RedrawPage();
    core.DrawStatusRows();
  }

  // A new find with the keys of `script` typed at the prompts, e.g. "word<Enter><Enter>".
  void Find(std::string_view script) {
    terminal.QueueKeys(script);
    enterRepeats = search.FindText(false);
  }
  void Repeat() { search.FindText(true); }

  // Runs the main loop until every key of `script` has been taken.
  void Press(std::string_view script) {
    terminal.QueueKeys(script);
    while (console().KeyWaiting())
      core.loop.Step();
  }

  Console& console() { return core.screen.console; }
  std::string Row(int row) { return RowText(console(), row); }
  int BottomRow() const { return core.ScreenRows(); }

  // Columns of the row drawn in the find colour of the screen.
  std::vector<int> FoundColumns(int row) {
    std::vector<int> columns;
    for (int col = 1; col <= kScreenColumns; ++col) {
      if (AttrAt(console(), col, row) == findColour) columns.push_back(col);
    }
    return columns;
  }
  // Rows of the screen that hold a cell in the find colour.
  std::vector<int> FoundRows() {
    std::vector<int> rows;
    for (int row = 1; row <= console().ScreenRows(); ++row) {
      if (!FoundColumns(row).empty()) rows.push_back(row);
    }
    return rows;
  }

  RecordingTerminal terminal;
  const uint8_t findColour;  // the colour that a match must be drawn in
  BookImage book;
  ViewerCore core;
  Search search;
  bool enterRepeats = false;  // what the last Find gave: Enter repeats it

 private:
  FindCommands commands_;
};

}  // namespace quire::testing
