// The one viewer rig of the unit tests: a viewer core over a recording in-memory terminal with a
// book made for the case, and a Commands that records what the main loop hands over. The rigs of
// the commands (find, menu, output, launcher, help) are this rig with their command beside it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/book_builder.h"
#include "document/book_document.h"
#include "support/memory_terminal.h"
#include "viewer/book_rows.h"
#include "viewer/viewer_core.h"

namespace quire::testing {

// The in-memory terminal, which also keeps the command row and cursor of every presented screen,
// the delays asked for with the command row shown meanwhile, and the pointer mode at every wait
// for input; a test can change its height as a child program would.
class RigTerminal : public MemoryTerminal {
 public:
  using MemoryTerminal::MemoryTerminal;

  struct Cursor {
    int column, row;
    bool visible;
  };
  struct Delay {
    int ms;
    std::vector<ScreenCell> bottomRow;  // the command row shown while waiting
  };

  int Rows() const override { return rows > 0 ? rows : MemoryTerminal::Rows(); }
  void Present(const ScreenImage& image) override {
    MemoryTerminal::Present(image);
    const auto width = static_cast<size_t>(image.columns);
    const size_t start = static_cast<size_t>(image.rows - 1) * width;
    bottomRows.emplace_back(image.cells.begin() + static_cast<long>(start),
                            image.cells.begin() + static_cast<long>(start + width));
    cursors.push_back({image.cursorColumn, image.cursorRow, image.cursorVisible});
  }
  void DelayMs(int ms) override {
    MemoryTerminal::DelayMs(ms);
    delays.push_back({ms, bottomRows.empty() ? std::vector<ScreenCell>{} : bottomRows.back()});
  }
  InputEvent ReadInput() override {
    modes.push_back(CurrentPointerMode());
    return MemoryTerminal::ReadInput();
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

  int rows = 0;  // the height the terminal reports from now on; 0: the one it was made with
  std::vector<std::vector<ScreenCell>> bottomRows;  // one per presented screen
  std::vector<Cursor> cursors;                      // the same screens' cursors
  std::vector<Delay> delays;
  std::vector<PointerMode> modes;
};

struct RecordingCommands : Commands {
  bool FindText(bool repeat) override {
    calls.push_back(repeat ? "repeat find" : "find");
    return !repeat && findTextGiven;
  }
  bool HasSearchText() const override { return !searchText.empty(); }
  void PrintText() override { calls.push_back("print"); }
  void SendToFile() override { calls.push_back("send"); }
  void OpenSectionMenu() override { calls.push_back("menu"); }
  void OpenLauncher() override { calls.push_back("launcher"); }
  void ShowHelp() override { calls.push_back("help"); }

  std::string searchText;
  bool findTextGiven = false;  // a find answers that the reader gave a text
  std::vector<std::string> calls;
};

// The terminal, the book with its document and row composer, and the core, with the screen's
// start-ups run; Start() runs StartViewer.
struct ViewerRig {
  explicit ViewerRig(const BookBuilder& builder, int rows = 25, bool colour = true,
                     ViewerSettings settings = {})
      : ViewerRig(builder.Build(), rows, colour, std::move(settings)) {}
  explicit ViewerRig(std::vector<uint8_t> image, int rows = 25, bool colour = true,
                     ViewerSettings settings = {})
      : terminal(rows, colour),
        book(std::move(image)),
        document(book),
        composer(document),
        core(terminal, document, composer, settings) {
    core.screen.Start();
  }

  ViewerRig& WithCommands() {
    core.SetCommands(&commands);
    return *this;
  }
  void Start() { core.StartViewer(); }
  // Queues the keys and runs the main loop once per key; false when one of them ended the loop.
  bool Keys(std::string_view script) {
    terminal.QueueKeys(script);
    while (terminal.KeysLeft() > 0) {
      if (!core.loop.Step()) return false;
    }
    return true;
  }
  Console& console() { return core.screen.console; }
  const Console& console() const { return core.screen.console; }

  RigTerminal terminal;
  BookImage book;
  BookDocument document;
  BookRows composer;
  ViewerCore core;
  RecordingCommands commands;
};

// A book of `count` lines reading "Line 1", "Line 2", ...
inline BookBuilder NumberedBook(int count) {
  BookBuilder builder;
  for (int i = 1; i <= count; ++i)
    builder.Line("Line " + std::to_string(i));
  return builder;
}

}  // namespace quire::testing
