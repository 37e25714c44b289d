// Start-up of the viewer, its colour parameter and its HELP.DOC, and the resize handling that
// tells the main loop's wait from a command's.
#include "viewer/viewer_core.h"

#include <cctype>
#include <optional>

#include "platform/files.h"

namespace quire {
namespace {

constexpr size_t kParameterDigits = 6;
constexpr int kBookRows = 24;
constexpr int kLeastTextColumns = 40, kLeastTextRows = 10;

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
  // A document that may grow or is still being counted does that while a key is awaited.
  if (viewed.CanGrow() || !viewed.LineCountFinal())
    screen.console.SetIdleWork([this] { return loop.Background(); });
}

void ViewerCore::TakeLeastSize() {
  Console& console = screen.console;
  Terminal& terminal = console.terminal();
  const bool spans = console.SpansTerminal();
  terminal.SetLeastSize(spans ? kLeastTextColumns : kScreenColumns,
                        spans ? kLeastTextRows : kBookRows);
  if (console.ScreenRows() != terminal.Rows() ||
      (spans && console.ScreenColumns() != terminal.Columns())) {
    console.SetTextMode(console.VideoMode(), false);
  }
}

void ViewerCore::StartViewer() {
  TakeLeastSize();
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
  screen.output.FillRect(1, 1, ScreenColumns(), ScreenRows(), 7, 0, ' ');
  screen.popups.HideCursor();
  page.MoveTo(1, BlockMove::kStays);
  // The first page's lines are known before the status rows show their position.
  KnowLinesTo(ScreenRows());
  TakeMargin();
  PadSectionTitles();
  if (document.SectionCount() >= 2 && settings.menuAtStart && commands_ != nullptr) {
    commands_->OpenSectionMenu();
  } else {
    status.DrawStatusRows();
    page.RedrawPage();
  }
  if (!titleShowsHelp) {
    screen.console.Flush();
    FindHelpFile();
  }
}

void ViewerCore::ResumeViewer() {
  TakeLeastSize();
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
