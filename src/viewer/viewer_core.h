// The viewer's core: the context the commands work in (viewer_context.h) with the settings, the
// main loop and the start-up. The command folders (find, output, menu, launcher, help) get the
// context only; the main loop reaches them through the Commands interface.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/place_store.h"
#include "viewer/commands.h"
#include "viewer/main_loop.h"
#include "viewer/viewer_context.h"

namespace quire {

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
  bool menuAtStart = true;              // two or more sections: start on the section menu
  bool chopLongLines = false;           // a text's long lines cut at the window's edge (-S)
};

class ViewerCore : public ViewerContext {
 public:
  ViewerCore(Terminal& terminal, Document& document, RowComposer& rows, ViewerSettings settings);

  void SetCommands(Commands* commands) { commands_ = commands; }
  Commands* commands() { return commands_; }

  // Start-up up to the first screen; may throw ProgramEnd for a bad colour parameter.
  void StartViewer();
  // The terminal told the smallest size this screen can show: 80 × 24 for a book's, 40 × 10 for
  // one that spans the terminal; the screen takes the terminal's size when it then differs.
  void TakeLeastSize();
  // Back to a document left before: the screen taken again at the terminal's present height and
  // drawn with the view, the colours and the bookmark as they were left.
  void ResumeViewer();
  // The changes of the context that only the core's side makes: a colour scheme (Alt-C), the
  // padded titles (a shelf's list), the HELP.DOC in use.
  using ViewerContext::ApplyColourScheme;
  using ViewerContext::PadSectionTitles;
  using ViewerContext::SetPromptColour;
  using ViewerContext::UseHelpFile;

  ViewerSettings settings;
  MainLoop loop;

 private:
  // The document's scheme, or the one the colour parameter names; a bad parameter ends the program.
  void ApplyStartColours();
  void FindHelpFile();
  void TakeNewHeight();

  Commands* commands_ = nullptr;
};

}  // namespace quire
