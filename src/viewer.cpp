/*
 * Wires the subsystems to one shared core, then runs a session from screen start through the key
 * loop to screen restore.
 */
#include "viewer.h"

namespace quire {

Viewer::Viewer(Terminal& terminal, BookImage& book, ViewerSettings settings,
               ViewerServices services)
    : core(terminal, book, std::move(settings)),
      search(core),
      output(core, services.printer, services.files),
      menu(core),
      launcher(core, services.runner, services.swap),
      help(core) {
  core.SetCommands(this);
}

void Viewer::Run() {
  core.screen.Start();
  core.StartViewer();
  core.loop.Run();
  // Reached when the loop returns, after a plain Q.
  core.RestoreDosScreen();
}

}  // namespace quire
