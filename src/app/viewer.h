// The Viewer owns every subsystem of the running program: the core (screen, book, page view,
// status rows, main loop) and the commands (find, output, section menu, launcher, help), and
// hands the main loop's commands to their owners.
#pragma once

#include "help/help_viewer.h"
#include "launcher/launcher.h"
#include "menu/section_menu.h"
#include "output/output.h"
#include "platform/printer_port.h"
#include "platform/process.h"
#include "platform/swap_store.h"
#include "platform/text_file.h"
#include "search/search.h"
#include "viewer/viewer_core.h"

namespace quire {

// The operating system's services that the commands use.
struct ViewerServices {
  PrinterPort& printer;
  TextFileSystem& files;
  ProcessRunner& runner;
  SwapServices swap;
};

class Viewer final : public Commands {
 public:
  Viewer(Terminal& terminal, BookImage& book, ViewerSettings settings, ViewerServices services);
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // The program from StartViewer to RestoreDosScreen. The ways out that end the program at once
  // (and a bad colour parameter) throw ProgramEnd.
  void Run();
  // As Run, for a book left before: from the view as it was left (ResumeViewer).
  void Resume();

  bool FindText(bool repeat) override { return search.FindText(repeat); }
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

}  // namespace quire
