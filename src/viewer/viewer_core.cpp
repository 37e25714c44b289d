// Start-up of the viewer, its colour parameter and its HELP.DOC, and the resize handling that
// tells the main loop's wait from a command's.
#include "viewer/viewer_core.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/files.h"

namespace quire {
namespace {

constexpr size_t kParameterDigits = 6;

}  // namespace

std::optional<int> ParseSchemeParameter(std::string_view parameter) {
  std::string_view digits = parameter.substr(0, kParameterDigits);
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kLastScheme) return std::nullopt;
  return value;
}

bool ColourParameterRefused(const std::vector<std::string>& parameters) {
  return parameters.size() == 1 && !ParseSchemeParameter(parameters.front());
}

ViewerCore::ViewerCore(Terminal& terminal, Document& viewed, RowComposer& rows,
                       ViewerSettings viewerSettings)
    : ViewerContext(terminal, viewed, rows), settings(std::move(viewerSettings)), loop(*this) {
  screen.console.SetResizeHandler([this] { TakeNewHeight(); });
}

void ViewerCore::StartViewer() {
  KeepStartAttribute();
  ResetTextScreen();
  ApplyStartColours();
  KeepStartAttribute();
  page.ShiftTo(0);
  UseNormalColour();
  TakeDisplayColours();
  // The title row of a document without sections reads the same whether HELP.DOC is there or not:
  // its first screen goes out first, and the search along PATH, the longest step of the start,
  // follows before any key is read.
  const bool titleShowsHelp = document.SectionCount() > 0;
  if (titleShowsHelp) FindHelpFile();
  screen.output.FillRect(1, 1, kScreenColumns, ScreenRows(), 7, 0, ' ');
  screen.popups.HideCursor();
  page.MoveTo(StartTopLine(), BlockMove::kStays);
  TakeMargin();
  PadSectionTitles();
  const bool menuFirst = document.SectionCount() >= 2 && settings.menuAtStart &&
                         !settings.HasStart() && commands_ != nullptr;
  if (!menuFirst || !settings.notices.empty()) {
    status.DrawStatusRows();
    page.RedrawPage();
  }
  if (!settings.startFind.empty() && commands_ != nullptr) {
    commands_->FindGiven(settings.startFind);
    loop.RepeatFindOnEnter();
  }
  for (const std::string& notice : settings.notices) {
    screen.keyboard.ClearBottomLine();
    status.MessageAndWait(notice);
  }
  if (menuFirst) commands_->OpenSectionMenu();
  if (!titleShowsHelp) {
    screen.console.Flush();
    FindHelpFile();
  }
}

// Line 1, or the start line given, no further than the top line of the last page (as End shows
// it) when the document ends before the window does.
LineNumber ViewerCore::StartTopLine() {
  if (settings.startLine <= 1) return 1;
  document.IndexTo(settings.startLine, [] { return false; });
  const LineNumber lastTop = std::max(1, document.LineCount() - (ScreenRows() - 2) + 1);
  return std::min(settings.startLine, lastTop);
}

void ViewerCore::ResumeViewer() {
  screen.console.SetTextMode(screen.console.VideoMode(), false);
  ResetTextScreen();
  UseNormalColour();
  status.DrawStatusRows();
  page.RedrawPage();
}

void ViewerCore::ApplyStartColours() {
  ApplyColourScheme(screen.output.IsColourDisplay() ? document.SchemeNumber() : 0);
  if (settings.parameters.size() != 1) return;
  std::optional<int> scheme = ParseSchemeParameter(settings.parameters.front());
  if (!scheme) {
    RestoreDosScreen();
    throw ProgramEnd{0, std::string(kBadColourMessage)};
  }
  ApplyColourScheme(*scheme);
}

void ViewerCore::FindHelpFile() {
  UseHelpFile(SearchDirectoryList(settings.helpDirectories, "HELP.DOC"));
}

// A resize while the main loop or a command waits for a key redraws at once. While a command is
// busy only the height is taken, and the main loop redraws when the command has ended; so it
// does after a command's own redraw that left the page to it.
void ViewerCore::TakeNewHeight() {
  if (loop.Waiting()) {
    RedrawAfterResize();
    return;
  }
  TakeHeightLater();
}

}  // namespace quire
