// The viewer's core: the screen toolkit, the book and its decoder, the colour and screen state,
// the page view, the status rows and the main loop, with the start-up and the shutdown. The
// command folders (find, output, menu, launcher, help) work on this object; the main loop reaches
// them through the Commands interface.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/book_image.h"
#include "book/text_decoder.h"
#include "platform/place_store.h"
#include "screen/screen.h"
#include "viewer/colours.h"
#include "viewer/commands.h"
#include "viewer/main_loop.h"
#include "viewer/page_view.h"
#include "viewer/status_rows.h"

namespace quire {

// Ends the program in an orderly way: thrown after RestoreDosScreen, caught by the entry block
// (and by tests), which prints `message` on standard output once the terminal is given back and
// exits with `code`.
struct ProgramEnd {
  int code = 0;
  std::string message;
  bool byReader = false;  // one of the reader's quit keys (EndProgram), not a failure
};

// The refusal of a bad colour parameter, written on standard output.
inline constexpr std::string_view kBadColourMessage = "\nValid colours 0..18\n";
// The scheme number of a colour parameter: its first six characters, decimal digits, 0 to 18.
std::optional<int> ParseSchemeParameter(std::string_view parameter);
// True when the command line holds exactly one parameter and it is no scheme number.
bool ColourParameterRefused(const std::vector<std::string>& parameters);

// What the entry block passes to the viewer from the outside world.
struct ViewerSettings {
  std::vector<std::string> parameters;  // command-line parameters, program name excluded
  std::string helpDirectories;          // where HELP.DOC is searched: "." then ";" and PATH
  PlaceStore* places = nullptr;         // where the reader's place is kept between runs, if at all
  bool menuAtStart = true;              // a book of two or more sections starts on its section menu
};

// What the book lets the reader do with its text. The stored byte is 1 for printing, 2 for
// printing and sending to a file; any other value allows neither.
enum class PrintPermission { kNone, kPrint, kPrintAndFile };
PrintPermission PrintPermissionOf(const BookImage& book);

class ViewerCore : public ScreenHost {
 public:
  ViewerCore(Terminal& terminal, BookImage& book, ViewerSettings settings);
  ViewerCore(const ViewerCore&) = delete;
  ViewerCore& operator=(const ViewerCore&) = delete;

  void SetCommands(Commands* commands) { commands_ = commands; }
  Commands* commands() { return commands_; }

  // Start-up up to the first screen; may throw ProgramEnd for a bad colour parameter.
  void StartViewer();
  // Back to a book left before: the screen taken again at the terminal's present height and
  // drawn with the view, the colours and the bookmark as they were left.
  void ResumeViewer();
  void ApplyColourScheme(int n);
  void ApplyStartColours();
  void SetPromptColour();
  void SetBrightBackground();
  void ResetTextScreen();
  void RestoreDosScreen();
  void PadSectionTitles();
  // The help and info windows: white on blue, or light grey on black on monochrome.
  void WindowColours(int& fore, int& back) const;
  // RestoreDosScreen, then ends the program with code (throws ProgramEnd).
  [[noreturn]] void EndProgram(int code);
  // True when the book allows the output `wanted` (printing, or sending to a file).
  bool Allows(PrintPermission wanted) const;
  // The whole screen drawn again at the terminal's present height; TopLine and HOffset are kept
  // and the block follows as after a movement key.
  void RedrawAfterResize();
  // The terminal changed its height while a command was busy; the main loop redraws once the
  // command has ended.
  bool ResizePending = false;
  // Set while a command waits for keys (through ResizeRedraw): a resize then redraws the screen
  // at once at the new height.
  std::function<void()> CommandRedraw;

  // ScreenHost
  uint8_t PromptColour() const override { return PromptColourValue; }
  uint8_t TextColour() const override { return Scheme.TextColour; }
  void UseNormalColour() override;
  void DrawStatusRows() override { status.DrawStatusRows(); }
  void RedrawScreen() override { RedrawAfterResize(); }
  std::function<void()> ExchangeResizeRedraw(std::function<void()> redraw) override {
    return std::exchange(CommandRedraw, std::move(redraw));
  }

  Screen screen;
  BookImage& book;
  TextDecoder text;
  ViewerSettings settings;

  // Colour state.
  ColourScheme Scheme;
  uint8_t MarkColour = 0x70;
  uint8_t PromptColourValue = 0x1F;
  uint8_t FindColour = 0x30;
  uint8_t StartAttribute = 0x07;

  // Screen state.
  int ScreenRows = 25;
  int AdapterKind = 3;
  bool CgaAdapter = false;

  // Other state set at start.
  std::string HelpPath;
  bool HelpFound = false;
  std::string MarginText;
  int TitleWidth = 0;

  PageView page;
  StatusRows status;
  MainLoop loop;

 private:
  void FindHelpFile();
  void TakeNewHeight();

  Commands* commands_ = nullptr;
};

}  // namespace quire
