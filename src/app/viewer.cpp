#include "app/viewer.h"

namespace quire {

Viewer::Viewer(Terminal& terminal, Document& document, RowComposer& rows, ViewerSettings settings,
               ViewerServices services)
    : core(terminal, document, rows, std::move(settings)),
      search(core),
      output(core, services.printer, services.files),
      menu(core),
      launcher(core, services.runner, services.swap),
      help(core) {
  core.SetCommands(this);
}

void Viewer::PrintText() {
  if (core.RoomForPopups()) output.PrintText();
}

void Viewer::SendToFile() {
  if (core.RoomForPopups()) output.SendToFile();
}

// A document whose lines may change is counted to its end first, so that the menu lists every
// section, each title padded to the width of the longest.
void Viewer::OpenSectionMenu() {
  if (!core.RoomForPopups()) return;
  if (core.document.CanGrow() || !core.document.LineCountFinal()) {
    if (!core.IndexWithProgress(kLastLine) || core.document.SectionCount() < 2) return;
    core.PadSectionTitles();
  }
  menu.OpenSectionMenu();
}

void Viewer::OpenLauncher() {
  if (core.RoomForPopups()) launcher.OpenLauncher();
}

void Viewer::ShowHelp() {
  if (core.RoomForPopups()) help.ShowHelp();
}

void Viewer::Run() {
  core.screen.Start();
  Read(&ViewerCore::StartViewer);
}

void Viewer::Resume() {
  Read(&ViewerCore::ResumeViewer);
}

// Every orderly end saves the reader's place: "Q", and the quit keys that end the program at once.
void Viewer::Read(void (ViewerCore::*firstScreen)()) {
  try {
    (core.*firstScreen)();
    core.loop.Run();
  } catch (const ProgramEnd& end) {
    if (end.code == 0) core.loop.SavePlace();
    throw;
  }
  core.RestoreDosScreen();
  core.loop.SavePlace();
}

}  // namespace quire
