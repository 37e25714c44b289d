// The one viewer rig of the unit tests: a viewer core over a recording in-memory terminal with a
// book made for the case, and a Commands that records what the main loop hands over. The rigs of
// the commands (find, menu, output, launcher, help) are this rig with their command beside it.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/book_builder.h"
#include "book/book_record.h"
#include "document/book_document.h"
#include "document/volume_set_document.h"
#include "support/memory_terminal.h"
#include "viewer/book_rows.h"
#include "viewer/viewer_core.h"
#include "viewer/volume_set_rows.h"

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
    const size_t start = static_cast<size_t>(image.rows - 1) * kScreenColumns;
    bottomRows.emplace_back(image.cells.begin() + static_cast<long>(start),
                            image.cells.begin() + static_cast<long>(start + kScreenColumns));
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
  void FindGiven(const std::string& text) override { calls.push_back("find " + text); }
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

// One volume for a rig of a set: its image and its record.
struct RigVolume {
  std::vector<uint8_t> image;
  BookRecord record;
};

// The rig of ViewerRig over a set of volumes read as one document (a set of one: a single book
// read through its record).
struct SetRig {
  explicit SetRig(const std::vector<RigVolume>& volumes, int rows = 25,
                  ViewerSettings settings = {})
      : terminal(rows, true),
        images(Images(volumes)),
        records(Records(volumes)),
        document(SetVolumes(images, records)),
        composer(document),
        core(terminal, document, composer, settings) {
    core.screen.Start();
  }

  static std::vector<BookImage> Images(const std::vector<RigVolume>& volumes) {
    std::vector<BookImage> made;
    for (const RigVolume& volume : volumes)
      made.emplace_back(volume.image);
    return made;
  }
  static std::vector<BookRecord> Records(const std::vector<RigVolume>& volumes) {
    std::vector<BookRecord> made;
    for (const RigVolume& volume : volumes)
      made.push_back(volume.record);
    return made;
  }
  static std::vector<SetVolume> SetVolumes(std::vector<BookImage>& images,
                                           const std::vector<BookRecord>& records) {
    std::vector<SetVolume> volumes;
    for (size_t i = 0; i < images.size(); ++i)
      volumes.push_back({&images[i], &records[i]});
    return volumes;
  }

  void Start() { core.StartViewer(); }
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
  std::vector<BookImage> images;
  std::vector<BookRecord> records;
  VolumeSetDocument document;
  VolumeSetRows composer;
  ViewerCore core;
  RecordingCommands commands;
};

// Volumes of one set (number 7) whose lines read "Line 1", "Line 2", ... counted on across the
// set, `counts[k]` lines in volume k + 1; each line of the set named in `sections` begins a
// section titled "S" and its number, in the volume's header and its record alike.
inline std::vector<RigVolume> NumberedVolumes(const std::vector<int>& counts,
                                              const std::vector<int>& sections = {}) {
  std::vector<RigVolume> volumes;
  int line = 0;
  for (size_t k = 0; k < counts.size(); ++k) {
    BookBuilder builder;
    BookRecord record{7, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(counts.size()), {}};
    for (int i = 1; i <= counts[k]; ++i) {
      ++line;
      if (std::find(sections.begin(), sections.end(), line) != sections.end()) {
        builder.Section("S" + std::to_string(line));
        record.headings.push_back({static_cast<uint16_t>(i), 1, "S" + std::to_string(line)});
      }
      builder.Line("Line " + std::to_string(line));
    }
    builder.Title("Numbers " + std::to_string(k + 1) + "/" + std::to_string(counts.size()));
    volumes.push_back({builder.Build(), record});
  }
  return volumes;
}

// A book of `count` lines reading "Line 1", "Line 2", ...
inline BookBuilder NumberedBook(int count) {
  BookBuilder builder;
  for (int i = 1; i <= count; ++i)
    builder.Line("Line " + std::to_string(i));
  return builder;
}

}  // namespace quire::testing
