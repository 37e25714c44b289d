/*
 * Prints a chosen range of lines: PrintText checks the printer, asks its questions, then holds the
 * port open while PrintLines works through the range. Each character is translated by PrintChar
 * into bytes that Send gathers in pending_, and SendPending passes them to the port after each
 * line. LinesOnPage and PageNumber carry the page state between PrintLine, which breaks a full
 * page, and PageBreak, which starts the next one. A false result from PageBreak travels back
 * through PrintChar and PrintLine and ends the printout.
 */
#include "output/printing.h"

#include <optional>
#include <string>

#include "codec/cp437_stand_ins.h"
#include "output/output_range.h"
#include "platform/printer_port.h"
#include "viewer/viewer_context.h"

namespace quire {
namespace {

constexpr std::string_view kPrinterQuestion =
    " <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? E ";
constexpr std::string_view kBanner = "  PRINTING (press Esc to cancel)  ";
constexpr std::string_view kLineEnd = "\r\n";
// With 6 lines taken off twice, a page of 13 still holds one line of text; 199 still fits the
// single byte that follows the page length command.
constexpr int kShortestPage = 13;
constexpr int kLongestPage = 199;
constexpr int kHeaderLines = 6;
constexpr int kBlankLinesAtFoot = 6;

// The answer as a decimal integer of 16 bits, blanks allowed in front; nothing when it is none.
std::optional<int16_t> DecimalValue(std::string_view text) {
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return std::nullopt;
  bool negative = text[pos] == '-';
  if (text[pos] == '-' || text[pos] == '+') ++pos;
  if (pos == text.size()) return std::nullopt;
  long value = 0;
  for (; pos < text.size(); ++pos) {
    if (text[pos] < '0' || text[pos] > '9') return std::nullopt;
    value = value * 10 + (text[pos] - '0');
    // Stopping here keeps value from overflowing on long input. 32768 itself must pass, since
    // -32768 is a valid result; without the minus sign it is refused after the loop.
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 32767) return std::nullopt;
  return static_cast<int16_t>(value);
}

// Holds the printer open for one printout, however the printout ends.
class Printout {
 public:
  explicit Printout(PrinterPort& port) : port_(port) { port_.BeginPrintout(); }
  ~Printout() { port_.EndPrintout(); }
  Printout(const Printout&) = delete;
  Printout& operator=(const Printout&) = delete;

 private:
  PrinterPort& port_;
};

}  // namespace

// Only gathers bytes; nothing reaches the port before SendPending. The view carries its length, so
// the zero byte in Epson's underline-off code is kept.
void Printing::Send(std::string_view bytes) {
  pending_ += bytes;
}

// The result is not looked at: a failed write is thrown away and the next one tried again.
void Printing::SendPending() {
  if (!pending_.empty()) port_.Write(pending_);
  pending_.clear();
}

bool Printing::PrinterReady() {
  // Bits 0x80 and 0x10 must be set, 0x20 and 0x08 clear, and the rest are ignored: 0xD0 passes as
  // 0x90 does, 0xB0 fails.
  return (port_.Status() & 0xB8) == 0x90;
}

void Printing::PrintText() {
  PauseEachPage = false;
  if (!PrinterReady()) {
    core_.screen.console.ConsoleWrite("\a");
    core_.status.MessageAndWait("Printer not ready");
    core_.DrawStatusRows();
    return;
  }
  if (!AskPrinterKind()) return;
  PrinterCodes = PrinterCodesFor(PrinterKind);
  PageLength = 66;
  if (!AskRangeAndLength()) return;
  core_.DrawStatusRows();
  AskYesNo("Pause after each page", PauseEachPage);
  AskYesNo("Use alternative line drawing characters", AlternativeLines);
  PrintingBanner();
  // Opened only after the last question, so a cancelled dialogue never begins a printout; the
  // destructor ends it on each way out of PrintLines.
  Printout printout(port_);
  PrintLines();
}

bool Printing::AskPrinterKind() {
  const uint8_t answer =
      core_.status.AskQuestion({std::string(kPrinterQuestion), core_.PromptColour(), "EH", true});
  core_.DrawStatusRows();
  if (answer == kEsc) return false;
  PrinterKind = answer == 'H' ? PrinterModel::HP : PrinterModel::Epson;
  return true;
}

// The range, then the page length; a length outside 13 to 199 asks for both again.
bool Printing::AskRangeAndLength() {
  Keyboard& keyboard = core_.screen.keyboard;
  while (true) {
    lines_.OutputRange();
    if (keyboard.PromptKey == kEsc) return false;
    std::string answer = keyboard.AskLine("Printing page length: ", std::to_string(PageLength));
    if (keyboard.PromptKey == kEsc) return false;
    std::optional<int16_t> value = DecimalValue(answer);
    // The value is kept even when out of range, so 250 is offered again for correction, while an
    // answer that is no number brings back 66.
    PageLength = value.value_or(66);
    if (value && *value >= kShortestPage && *value <= kLongestPage) return true;
  }
}

// answer is both the proposed default and the result; anything but 'Y' counts as no.
void Printing::AskYesNo(std::string_view question, bool& answer) {
  const std::string text = " " + std::string(question) + " ? (Y/N) " + (answer ? "Y " : "N ");
  answer = core_.status.AskQuestion({text, core_.PromptColour(), "YN", false}) == 'Y';
  core_.UseNormalColour();
  core_.DrawStatusRows();
}

void Printing::PrintingBanner() {
  core_.screen.output.PutText(1, core_.ScreenRows(), MakeAttribute(14, 1), kBanner);
}

void Printing::PrintLines() {
  // HP has an empty slot here and gets neither command nor length byte.
  if (!PrinterCodes[6].empty()) {
    Send(PrinterCodes[6]);
    SendChar(static_cast<char>(PageLength));
  }
  PageNumber = 1;
  LinesOnPage = 0;
  PageHeader();
  SendPending();
  Keyboard& keyboard = core_.screen.keyboard;
  for (LineNumber n = lines_.OutputFirstLine; n <= lines_.OutputLastLine; ++n) {
    // Looked at once per line, so Esc takes effect between lines; any other waiting key is read
    // and dropped.
    if (core_.screen.console.KeyWaiting() && keyboard.ReadKeyCode() == kEsc) {
      core_.DrawStatusRows();
      return;
    }
    bool goOn = PrintLine(n);
    SendPending();
    // No redraw is needed here: AskYesNo has already drawn the status rows.
    if (!goOn) return;
  }
  // Line ends fill up the last page: at length 66 with 10 lines printed, 50 follow, and with the
  // header's 6 that makes 66. After a marked block the paper stays where the text ends.
  if (!lines_.MarkedChosen) {
    for (int i = LinesOnPage + 1; i <= PageLength - kBlankLinesAtFoot; ++i)
      Send(kLineEnd);
  }
  SendPending();
  core_.DrawStatusRows();
}

// One line of the range, after the page break that a full page needs; false when the reader
// chose at a page break not to go on.
bool Printing::PrintLine(LineNumber n) {
  // A page of 66 takes 54 lines. Breaking before the next line, not after the last, avoids an
  // empty page when the text ends exactly at the foot.
  if (LinesOnPage == PageLength - 2 * kHeaderLines && !PageBreak()) return false;
  const DecodedLine decoded = core_.document.LineText(n, true);
  if (decoded.kind == LineKind::ScreenOnly) return true;
  // Printers know code page 437 only: a UTF-8 line goes as its stand-ins.
  const bool utf8 = core_.document.IsUtf8();
  const std::string folded = utf8 ? Cp437StandIns(decoded.text) : std::string();
  const std::string& text = utf8 ? folded : decoded.text;
  // The limit covers margin and attribute codes too: behind a margin of 10, a text of 250 loses
  // its last 5 characters.
  for (char ch : (core_.MarginText() + text).substr(0, 255)) {
    if (!PrintChar(static_cast<uint8_t>(ch), n)) return false;
  }
  PrintChar('\r', n);
  ++LinesOnPage;
  return true;
}

// The order of tests matters: a form feed always breaks the page, even if it is also the
// document's page break character. That character is otherwise dropped without a break on the line
// before the first section or while the page has no lines yet.
bool Printing::PrintChar(uint8_t ch, LineNumber line) {
  if (int slot = CodeSlot(ch); slot >= 0) {
    Send(PrinterCodes[static_cast<size_t>(slot)]);
  } else if (ch == '\r') {
    Send(kLineEnd);
  } else if (ch == '\t') {
    Send("        ");
  } else if (char plain = AlternativeLineChar(ch); plain != 0) {
    SendChar(AlternativeLines ? plain : static_cast<char>(ch));
  } else if (ch == '\f') {
    return PageBreak();
  } else if (ch == core_.document.PageBreakChar()) {
    bool beforeFirstSection = line == core_.document.SectionStarts(1) - 1;
    if (!beforeFirstSection && LinesOnPage != 0) return PageBreak();
  } else {
    SendChar(static_cast<char>(ch));
  }
  return true;
}

bool Printing::PageBreak() {
  Send("\f");
  ++PageNumber;
  if (PauseEachPage) {
    SendPending();  // the page comes out before the reader is asked
    AskYesNo("Continue with next page", ContinueNextPage);
    // Leaves before PageHeader, so a refused page gets no header.
    if (!ContinueNextPage) return false;
    PrintingBanner();
  }
  PageHeader();
  LinesOnPage = 0;
  return true;
}

void Printing::PageHeader() {
  std::string number = std::to_string(PageNumber);
  // The padding makes the number end in column 73 whatever its length: 72 blanks before 7, 71
  // before 12. The first of the six line ends closes this row, leaving five blank ones.
  std::string header = std::string(73 - number.size(), ' ') + number + ".";
  for (int i = 0; i < kHeaderLines; ++i)
    header += kLineEnd;
  Send(header);
}

}  // namespace quire
