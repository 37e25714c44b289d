// The Viewer owns every subsystem of the running program: the core (screen, document, page view,
// status rows, main loop) and the commands (find, output, section menu, launcher, help), and
// hands the main loop's commands to their owners. A BookViewer is a Viewer of a book image; a
// Reading is what any viewer reads, a document with the composer of its rows.
#pragma once

#include "document/book_document.h"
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

namespace quire {

// The operating system's services that the commands use.
struct ViewerServices {
  PrinterPort& printer;
  TextFileSystem& files;
  ProcessRunner& runner;
  SwapServices swap;
};

// A document and the composer of its rows, kept together for as long as a viewer reads them.
class Reading {
 public:
  virtual ~Reading() = default;
  virtual Document& document() = 0;
  virtual RowComposer& rows() = 0;
};

class Viewer : public Commands {
 public:
  // The document and its row composer must outlive the viewer.
  Viewer(Terminal& terminal, Document& document, RowComposer& rows, ViewerSettings settings,
         ViewerServices services);
  virtual ~Viewer() = default;
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // The program from StartViewer to RestoreDosScreen. The ways out that end the program at once
  // (and a bad colour parameter) throw ProgramEnd.
  void Run();
  // As Run, for a book left before: from the view as it was left (ResumeViewer).
  void Resume();

  bool FindText(bool repeat) override { return search.FindText(repeat); }
  bool HasSearchText() const override { return !search.SearchText.empty(); }
  // The commands whose popups need a screen of 80 × 24 (a smaller one spans the terminal that
  // shows a text) tell the reader so instead.
  void PrintText() override;
  void SendToFile() override;
  void OpenSectionMenu() override;
  void OpenLauncher() override;
  void ShowHelp() override;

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
struct BookReading : Reading {
  explicit BookReading(BookImage& image) : book(image), composer(book) {}
  Document& document() override { return book; }
  RowComposer& rows() override { return composer; }
  BookDocument book;
  BookRows composer;
};

// A viewer of a book image, made with the document and composer it reads through.
class BookViewer final : public BookReading, public Viewer {
 public:
  // The image must outlive the viewer.
  BookViewer(Terminal& terminal, BookImage& image, ViewerSettings settings, ViewerServices services)
      : BookReading(image), Viewer(terminal, book, composer, std::move(settings), services) {}
};

}  // namespace quire
