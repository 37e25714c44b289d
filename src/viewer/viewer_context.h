// The part of the viewer that the commands work in: the screen toolkit, the document, the page view
// and the status rows, with the colour, screen and help state they read and the few operations of
// the core they call (the screen taken again, given back, the program ended).
// The start-up, the main loop and the settings stay with the core (viewer_core.h), out of the
// commands' reach; the state changes only through the operations below.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "document/document.h"
#include "screen/screen.h"
#include "viewer/colours.h"
#include "viewer/page_view.h"
#include "viewer/status_rows.h"

namespace quire {

// Ends the program in an orderly way from deep inside a command: the quit keys of a question, the
// section menu or the pick list, a refused colour parameter, and a viewer that cannot be brought
// back after a child program. Thrown after RestoreDosScreen. An exception, so that every frame in
// between unwinds: destructors give the terminal back, close files and delete the swap file, and
// no command needs an "ended" result passed up through all its callers; exit() would skip them.
// Not a std::exception, so no handler of errors takes it for one. Caught by Viewer::Read (which
// saves the reader's place on code 0 and throws it on), by the shelf (a reader's quit there goes
// back to the shelf when it holds several books), and by the entry block, which prints `message`
// on standard output once the terminal is given back and exits with `code`; tests catch it too.
struct ProgramEnd {
  int code = 0;
  std::string message;
  bool byReader = false;  // one of the reader's quit keys (EndProgram), not a failure
};

// What the document lets the reader do with its text. The stored byte is 1 for printing, 2 for
// printing and sending to a file; any other value allows neither.
enum class PrintPermission { kNone, kPrint, kPrintAndFile };
PrintPermission PrintPermissionOf(const Document& document);

class ViewerContext : public ScreenHost {
 public:
  // The document and its row composer must outlive the context.
  ViewerContext(Terminal& terminal, Document& document, RowComposer& rows);
  ViewerContext(const ViewerContext&) = delete;
  ViewerContext& operator=(const ViewerContext&) = delete;

  // ScreenRows read again from the console, the bright background set, the cursor hidden.
  void ResetTextScreen();
  void RestoreDosScreen();
  // Cuts the stored section titles to at most `width` characters, for good.
  void CutSectionTitles(int width);
  // The help and info windows: white on blue, or light grey on black on monochrome.
  void WindowColours(int& fore, int& back) const;
  // RestoreDosScreen, then ends the program with code (throws ProgramEnd).
  [[noreturn]] void EndProgram(int code);
  // True when the document allows the output `wanted` (printing, or sending to a file).
  bool Allows(PrintPermission wanted) const;
  // The whole screen drawn again at the terminal's present height; TopLine and HOffset are kept
  // and the block follows as after a movement key.
  void RedrawAfterResize();
  // The terminal changed its height while a command was busy; the main loop redraws once the
  // command has ended.
  bool ResizePending() const { return resizePending_; }

  // The document's lines known as far as `line` (for a text: counted, or read from its pipe as
  // far as it has come), at once.
  void KnowLinesTo(LineNumber line) { document.IndexTo(line, nullptr); }
  // The same for a piece of indexing that may take long (kLastLine: to the end): after a quarter
  // of a second the command row shows how far it has come, and Esc stops it (other keys are
  // dropped). False when Esc stopped it.
  bool IndexWithProgress(LineNumber line);
  // True when the screen is at least 80 × 24, as the popups, menus and questions of a book need;
  // otherwise the reader is told so on the command row, until a key (a smaller screen spans a
  // terminal that shows a text).
  bool RoomForPopups();

  // Colour state.
  const ColourScheme& Scheme() const { return scheme_; }
  uint8_t MarkColour() const { return markColour_; }
  uint8_t FindColour() const { return findColour_; }
  // The console attribute found at start, given back by RestoreDosScreen.
  uint8_t StartAttribute() const { return startAttribute_; }

  // Screen state.
  int ScreenRows() const { return screenRows_; }
  int ScreenColumns() const { return screen.console.ScreenColumns(); }

  // HELP.DOC: the file found at start in the help directories, if any.
  bool HelpFound() const { return helpFound_; }
  const std::string& HelpPath() const { return helpPath_; }

  // The document's margin as blanks, and the width of the padded section titles.
  const std::string& MarginText() const { return marginText_; }
  int TitleWidth() const { return titleWidth_; }

  // ScreenHost
  uint8_t PromptColour() const override { return promptColour_; }
  uint8_t TextColour() const override { return scheme_.TextColour; }
  void UseNormalColour() override;
  void DrawStatusRows() override { status.DrawStatusRows(); }
  void RedrawScreen() override { RedrawAfterResize(); }
  std::function<void()> ExchangeResizeRedraw(std::function<void()> redraw) override {
    return std::exchange(commandRedraw_, std::move(redraw));
  }

  Screen screen;
  Document& document;
  PageView page;
  StatusRows status;

 protected:
  ~ViewerContext() = default;

  // The state's changes at start and on the core's keys.
  void ApplyColourScheme(int n);
  void SetPromptColour();
  // The console's attribute now is the one RestoreDosScreen gives back.
  void KeepStartAttribute();
  // The find, prompt and mark colours of the display and the scheme in force.
  void TakeDisplayColours();
  // The document's margin and its section titles padded to one width.
  void TakeMargin();
  void PadSectionTitles();
  // The HELP.DOC in use, or none.
  void UseHelpFile(std::optional<std::string> path);
  // The terminal's new height taken while a command is busy: the redraw is left to the main loop,
  // and to the command's own redraw while it waits for a key.
  void TakeHeightLater();

 private:
  ColourScheme scheme_;
  uint8_t markColour_ = 0x70;
  uint8_t promptColour_ = 0x1F;
  uint8_t findColour_ = 0x30;
  uint8_t startAttribute_ = 0x07;

  int screenRows_ = 25;

  std::string helpPath_;
  bool helpFound_ = false;
  std::string marginText_;
  int titleWidth_ = 0;

  bool resizePending_ = false;
  // Set while a command waits for keys (through ResizeRedraw): a resize then redraws the screen
  // at once at the new height.
  std::function<void()> commandRedraw_;
};

}  // namespace quire
