// The viewer rig with a Search as its find command, for the find's tests. The rig's terminal keeps
// the command row of every presented screen, so a test sees the progress and the messages that
// the find showed while it ran, and the delays it asked for.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_builder.h"
#include "search/search.h"
#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {

// The commands of the main loop: find goes to the Search, the others do nothing.
class FindCommands : public Commands {
 public:
  explicit FindCommands(Search& search) : search_(search) {}
  bool FindText(bool repeat) override { return search_.FindText(repeat); }
  void FindGiven(const std::string& text) override { search_.FindGiven(text); }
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

// The viewer rig with a Search wired in as its find command.
class FindHarness : public ViewerRig {
 public:
  explicit FindHarness(const BookBuilder& builder, bool colour = true)
      : ViewerRig(builder, 25, colour),
        findColour(colour ? kFindColour : kMonoFindColour),
        search(core),
        findCommands_(search) {
    core.SetCommands(&findCommands_);
    Start();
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

  const uint8_t findColour;  // the colour that a match must be drawn in
  Search search;
  bool enterRepeats = false;  // what the last Find gave: Enter repeats it

 private:
  FindCommands findCommands_;
};

}  // namespace quire::testing
