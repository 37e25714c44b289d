// The Viewer owns every subsystem of the running program: the core (screen, document, page view,
// status rows, main loop) and the commands (find, output, section menu, launcher, help), and
// hands the main loop's commands to their owners. A BookViewer is a Viewer of a book image, a
// SetViewer one of a set of volumes read as one book.
#pragma once

#include <vector>

#include "document/book_document.h"
#include "document/volume_set_document.h"
#include "help/help_viewer.h"
#include "launcher/launcher.h"
#include "menu/section_menu.h"
#include "output/output.h"
#include "platform/printer_port.h"
#include "platform/process.h"
#include "platform/swap_store.h"
#include "platform/text_file.h"
#include "search/search.h"
#include "viewer/book_rows.h"
#include "viewer/viewer_core.h"
#include "viewer/volume_set_rows.h"

namespace quire {

// The operating system's services that the commands use.
struct ViewerServices {
  PrinterPort& printer;
  TextFileSystem& files;
  ProcessRunner& runner;
  SwapServices swap;
};

class Viewer : public Commands {
 public:
  // The document and its row composer must outlive the viewer.
  Viewer(Terminal& terminal, Document& document, RowComposer& rows, ViewerSettings settings,
         ViewerServices services);
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;
  virtual ~Viewer() = default;

  // The program from StartViewer to RestoreDosScreen. The ways out that end the program at once
  // (and a bad colour parameter) throw ProgramEnd.
  void Run();
  // As Run, for a book left before: from the view as it was left (ResumeViewer).
  void Resume();

  bool FindText(bool repeat) override { return search.FindText(repeat); }
  void FindGiven(const std::string& text) override { search.FindGiven(text); }
  bool HasSearchText() const override { return !search.SearchText.empty(); }
  void PrintText() override { output.PrintText(); }
  void SendToFile() override { output.SendToFile(); }
  void OpenSectionMenu() override { menu.OpenSectionMenu(); }
  void OpenLauncher() override { launcher.OpenLauncher(); }
  void ShowHelp() override { help.ShowHelp(); }

  ViewerCore core;
  Search search;
  Output output;
  SectionMenu menu;
  Launcher launcher;
  HelpViewer help;

 private:
  // The first screen, the main loop and the orderly end, saving the reader's place.
  void Read(void (ViewerCore::*firstScreen)());
};

// A book image read as a document, and the composer of its rows.
struct BookReading {
  explicit BookReading(BookImage& image) : document(image), rows(document) {}
  BookDocument document;
  BookRows rows;
};

// A viewer of a book image, made with the document and composer it reads through.
class BookViewer final : public BookReading, public Viewer {
 public:
  // The image must outlive the viewer.
  BookViewer(Terminal& terminal, BookImage& image, ViewerSettings settings, ViewerServices services)
      : BookReading(image), Viewer(terminal, document, rows, std::move(settings), services) {}
};

// A set of volumes read as one document (a book read through its record is a set of one), and
// the composer of its rows.
struct SetReading {
  explicit SetReading(const std::vector<SetVolume>& volumes) : document(volumes), rows(document) {}
  VolumeSetDocument document;
  VolumeSetRows rows;
};

// A viewer of a set of volumes, made with the document and composer it reads through.
class SetViewer final : public SetReading, public Viewer {
 public:
  // The volumes' images and records must outlive the viewer.
  SetViewer(Terminal& terminal, const std::vector<SetVolume>& volumes, ViewerSettings settings,
            ViewerServices services)
      : SetReading(volumes), Viewer(terminal, document, rows, std::move(settings), services) {}
};

}  // namespace quire
