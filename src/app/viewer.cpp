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
