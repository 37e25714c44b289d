/*
 * Puts a permission check in front of printing and sending to a file.
 */
#include "output/output.h"

#include "viewer/viewer_context.h"

namespace quire {

// lines is declared first, so it is constructed before the two members that receive it.
Output::Output(ViewerContext& core, PrinterPort& printer, TextFileSystem& files)
    : lines(core), printing(core, printer, lines), sending(core, files, lines), core_(core) {}

void Output::PrintText() {
  if (core_.Allows(PrintPermission::kPrint)) printing.PrintText();
}

void Output::SendToFile() {
  if (core_.Allows(PrintPermission::kPrintAndFile)) sending.SendToFile();
}

}  // namespace quire
