// A viewer core over the in-memory terminal with a book made for the case, and a Commands that
// records what the main loop hands over.
#pragma once

#include <string>
#include <vector>

#include "book/book_builder.h"
#include "platform/memory_terminal.h"
#include "viewer/viewer_core.h"

namespace quire::testing {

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

// The terminal, the book and the core, with the screen's start-ups run; Start() runs StartViewer.
struct ViewerRig {
  explicit ViewerRig(const BookBuilder& builder, int rows = 25, bool colour = true,
                     ViewerSettings settings = {})
      : terminal(rows, colour), book(builder.BuildImage()), core(terminal, book, settings) {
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
  const Console& console() const { return core.screen.console; }

  MemoryTerminal terminal;
  BookImage book;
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
