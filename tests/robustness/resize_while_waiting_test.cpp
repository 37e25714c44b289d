// A resize while the viewer waits for a key anywhere (a prompt, a question, a message, a popup)
// is taken at once: the screen it then shows is the one a fresh start at the new height shows
// after the same keys, cell for cell, with the cursor in the same place.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/viewer.h"
#include "book/book_builder.h"
#include "support/fake_services.h"
#include "support/memory_terminal.h"

namespace quire::testing {
namespace {

enum class Book { kPlain, kSections, kPrograms, kBrokenProgram };

BookBuilder MakeBook(Book kind) {
  BookBuilder builder;
  builder.Title("Resize").PrintPermission(2).Info("An info line").Info("and a second one");
  if (kind == Book::kSections) builder.Section("One");
  if (kind == Book::kPrograms) builder.Line("[X:one]").Line("text").Line("[X:two]");
  if (kind == Book::kBrokenProgram) builder.Line("[Xbroken");
  for (int i = 1; i <= 80; ++i) {
    if (kind == Book::kSections && i == 40) builder.Section("Two");
    builder.Line("Line " + std::to_string(i) + " of a book that is wider than the screen");
  }
  return builder;
}

struct Place {
  const char* name;
  Book book;
  std::string keys;   // the keys that lead to the place
  std::string after;  // keys typed at the place after the resize
  int from = 25;
  int to = 30;
  bool help = false;
  void (*setup)(FakeServices&) = nullptr;
};

// Moves the view so that TopLine and HOffset are not their start values.
const std::string kMoved = "<Down><Down><Down><Right><Right>";

void PrinterOff(FakeServices& services) {
  services.printer.status = 0;
}
void FileExists(FakeServices& services) {
  services.files.Create("out.txt")->Close();
}

// What the terminal showed when the viewer last waited for a key.
struct Shown {
  std::vector<ScreenCell> cells;
  int rows = 0;
  int cursorColumn = 0, cursorRow = 0;
  bool cursorVisible = false;
};

// Steps the main loop until the key script runs out.
void RunUntilKeysRunOut(Viewer& viewer, const char* name) {
  try {
    viewer.core.screen.Start();
    viewer.core.StartViewer();
    while (viewer.core.loop.Step()) {
    }
    ADD_FAILURE() << name << ": the viewer ended";
  } catch (const KeysExhausted&) {
  }
}

// The screen and cursor when the viewer waits after the keys; with a height in `resizeTo`, the
// terminal takes it between `place.keys` and `place.after`.
Shown WaitingScreen(const Place& place, int rows, int resizeTo) {
  FakeServices services;
  if (place.setup) place.setup(services);
  BookImage book = MakeBook(place.book).BuildImage();
  MemoryTerminal terminal(rows);
  terminal.QueueKeys(place.keys);
  if (resizeTo != 0) terminal.QueueResize(resizeTo);
  terminal.QueueKeys(place.after);
  ViewerSettings settings{{}, place.help ? QUIRE_HELP_DIRECTORY : ""};
  BookViewer viewer(terminal, book, settings, services.services());
  RunUntilKeysRunOut(viewer, place.name);
  const ScreenImage& image = terminal.LastImage();
  return {{image.cells.begin(), image.cells.end()},
          image.rows,
          image.cursorColumn,
          image.cursorRow,
          image.cursorVisible};
}

std::string Dump(const Shown& image) {
  std::string dump;
  for (int row = 1; row <= image.rows; ++row) {
    dump += '|';
    for (int col = 1; col <= kScreenColumns; ++col)
      dump += static_cast<char>(
          image.cells[static_cast<size_t>((row - 1) * kScreenColumns + col - 1)].ch);
    dump += "|\n";
  }
  return dump;
}

// The first cell whose character or attribute differs, as "row R column C: XX against YY" (the
// attributes in hex); empty when the screens agree.
std::string FirstDifference(const Shown& got, const Shown& want) {
  for (size_t i = 0; i < got.cells.size() && i < want.cells.size(); ++i) {
    if (got.cells[i] == want.cells[i]) continue;
    char text[64];
    std::snprintf(text, sizeof text, "row %zu column %zu: %02X against %02X",
                  i / kScreenColumns + 1, i % kScreenColumns + 1, got.cells[i].attr,
                  want.cells[i].attr);
    return text;
  }
  return "";
}

const Place kPlaces[] = {
    {"find prompt, growing", Book::kPlain, kMoved + "Fab", "c"},
    {"find prompt, shrinking", Book::kPlain, kMoved + "Fab", "c", 40, 25},
    {"find prompt, cursor inside the text", Book::kPlain, kMoved + "Fabc<Left><Left>", "x"},
    {"find scope question", Book::kPlain, kMoved + "Fab<Enter>", ""},
    {"output range question", Book::kPlain, kMoved + "T", ""},
    {"no marked block message", Book::kPlain, kMoved + "TM", "", 40, 25},
    {"send to file name prompt", Book::kPlain, kMoved + "TS", "o", 30, 25},
    {"file exists question", Book::kPlain, kMoved + "TSout.txt<Enter>", "", 25, 40, false,
     FileExists},
    {"printer question", Book::kPlain, kMoved + "P", ""},
    {"printing page length prompt", Book::kPlain, kMoved + "PES", "7"},
    {"printing pause question", Book::kPlain, kMoved + "PES<Enter>", "", 30, 25},
    {"printer not ready message", Book::kPlain, kMoved + "P", "", 25, 30, false, PrinterOff},
    {"help not found message", Book::kPlain, kMoved + "H", ""},
    {"help window, growing", Book::kPlain, kMoved + "H", "", 25, 40, true},
    {"help window, shrinking", Book::kPlain, kMoved + "H", "", 40, 25, true},
    {"info box", Book::kPlain, kMoved + "I", "", 40, 25},
    {"quit question", Book::kPlain, kMoved + "<Esc>", ""},
    {"section menu", Book::kSections, "<Down>", ""},
    {"section menu quit box", Book::kSections, "<Esc>", "", 30, 25},
    {"launcher choice", Book::kPrograms, "X<Down>", ""},
    {"launcher message", Book::kBrokenProgram, "X", "", 25, 30},
    // 24 rows, the shortest screen, and back.
    {"info box, to 24 rows", Book::kPlain, kMoved + "I", "", 25, 24},
    {"help window, to 24 rows", Book::kPlain, kMoved + "H", "", 25, 24, true},
    {"quit question, from 24 rows", Book::kPlain, kMoved + "<Esc>", "", 24, 25},
    {"section menu quit box, to 24 rows", Book::kSections, "<Esc>", "", 43, 24},
    {"launcher choice, to 24 rows", Book::kPrograms, "X<Down>", "", 25, 24},
};

TEST(ResizeWhileWaiting, ShowsWhatAFreshStartAtTheNewHeightShows) {
  for (const Place& place : kPlaces) {
    const Shown resized = WaitingScreen(place, place.from, place.to);
    const Shown fresh = WaitingScreen(place, place.to, 0);
    ASSERT_EQ(resized.rows, place.to) << place.name;
    EXPECT_EQ(Dump(resized), Dump(fresh)) << place.name;
    EXPECT_EQ(FirstDifference(resized, fresh), "") << place.name;
    EXPECT_EQ(resized.cursorVisible, fresh.cursorVisible) << place.name;
    if (fresh.cursorVisible) {
      EXPECT_EQ(resized.cursorColumn, fresh.cursorColumn) << place.name;
      EXPECT_EQ(resized.cursorRow, fresh.cursorRow) << place.name;
    }
  }
}

// The block follows the window's last line after a resize, as it does after a movement key.
TEST(ResizeWhileWaiting, TheBlockFollowsTheNewLastLine) {
  FakeServices services;
  BookImage book = MakeBook(Book::kPlain).BuildImage();
  MemoryTerminal terminal(25);
  terminal.QueueKeys("B<PgDn>F");
  terminal.QueueResize(30);
  BookViewer viewer(terminal, book, {}, services.services());
  RunUntilKeysRunOut(viewer, "block");
  EXPECT_EQ(viewer.core.page.Block().BlockFirst, 23)
      << "the anchor, the last line when B was pressed";
  EXPECT_EQ(viewer.core.page.Block().BlockLast, 50) << "the last line of the taller window";
}

}  // namespace
}  // namespace quire::testing
