// Printing: the chosen lines go to LPT1 in numbered pages of a length the reader gives, the
// attribute codes turned into the emphasis commands of an HP (PCL) or Epson (ESC/P) printer and
// the line-drawing characters optionally into "-", "|" and "+". Failed writes are thrown away.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "document/document.h"
#include "output/printer_codes.h"

namespace quire {

class OutputLines;
class PrinterPort;
class ViewerContext;

class Printing {
 public:
  Printing(ViewerContext& core, PrinterPort& port, OutputLines& lines)
      : core_(core), port_(port), lines_(lines) {}

  void PrintText();
  bool PrinterReady();
  // Asks on the command row; answer goes in as the default and comes out as the reply.
  void AskYesNo(std::string_view question, bool& answer);
  // Sends one character of line `line`, translated; false when a page break ended the printout.
  bool PrintChar(uint8_t ch, LineNumber line);
  void PageHeader();
  void PrintingBanner();

  PrinterModel PrinterKind = PrinterModel::Epson;
  PrinterCodeTable PrinterCodes = kEpsonCodes;
  int16_t PageLength = 66;
  uint16_t PageNumber = 1;
  uint16_t LinesOnPage = 0;
  bool PauseEachPage = false;
  bool AlternativeLines = false;
  bool ContinueNextPage = true;

 private:
  bool AskPrinterKind();
  bool AskRangeAndLength();
  void PrintLines();
  bool PrintLine(LineNumber n);
  // False when the reader chose not to go on after the form feed.
  bool PageBreak();
  // The bytes of a line are collected and go to the printer together, once the line (or the
  // page before a question) is complete.
  void Send(std::string_view bytes);
  void SendChar(char ch) { Send(std::string_view(&ch, 1)); }
  void SendPending();

  ViewerContext& core_;
  PrinterPort& port_;
  OutputLines& lines_;
  std::string pending_;
};

}  // namespace quire
