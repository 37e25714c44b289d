#include "output/output.h"

#include "viewer/viewer_core.h"

namespace quire {

Output::Output(ViewerCore& core, PrinterPort& printer, TextFileSystem& files)
    : lines(core), printing(core, printer, lines), sending(core, files, lines), core_(core) {}

void Output::PrintText() {
  uint8_t permission = core_.book.PrintPermission();
  if (permission == 1 || permission == 2) printing.PrintText();
}

void Output::SendToFile() {
  if (core_.book.PrintPermission() == 2) sending.SendToFile();
}

}  // namespace quire
