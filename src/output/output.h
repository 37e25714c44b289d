// The output commands as the main loop reaches them: printing ("P") and send to file ("T"), each
// done only when the document's PrintPermission allows it, sharing one choice of lines.
#pragma once

#include "output/output_range.h"
#include "output/printing.h"
#include "output/send_to_file.h"

namespace quire {

class PrinterPort;
class TextFileSystem;
class ViewerContext;

class Output {
 public:
  Output(ViewerContext& core, PrinterPort& printer, TextFileSystem& files);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Printing when PrintPermission is 1 or 2; otherwise nothing.
  void PrintText();
  // Sending to a file when PrintPermission is 2; otherwise nothing.
  void SendToFile();

  OutputLines lines;
  Printing printing;
  FileSender sending;

 private:
  ViewerContext& core_;
};

}  // namespace quire
