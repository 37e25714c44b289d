// Start-up and shutdown of the viewer, its colours, and the screen state that every drawing
// reads (ScreenRows, AdapterKind).
#include "viewer/viewer_core.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/files.h"

namespace quire {
namespace {

constexpr size_t kParameterDigits = 6;

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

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

ViewerCore::ViewerCore(Terminal& terminal, BookImage& bookImage, ViewerSettings viewerSettings)
    : screen(terminal),
      book(bookImage),
      text(bookImage),
      settings(std::move(viewerSettings)),
      page(*this),
      status(*this),
      loop(*this) {
  screen.keyboard.SetHost(this);
  screen.console.SetResizeHandler([this] { TakeNewHeight(); });
  screen.console.SetEndHandler([this] { EndProgram(0); });
}

void ViewerCore::StartViewer() {
  StartAttribute = screen.console.ConsoleAttribute;
  ResetTextScreen();
  loop.SavedTop = 0;
  text.SelectBlock(1);
  ApplyStartColours();
  StartAttribute = screen.console.ConsoleAttribute;
  page.HOffset = 0;
  UseNormalColour();
  if (screen.output.IsColourDisplay()) {
    FindColour = 0x30;
    SetPromptColour();
  } else {
    FindColour = 0x70;
    PromptColourValue = 0x0F;
  }
  if ((MarkColour & 0xF0) == (Scheme.TextColour & 0xF0)) MarkColour = 0x07;
  FindHelpFile();
  screen.output.FillRect(1, 1, kScreenColumns, ScreenRows, 7, 0, ' ');
  screen.popups.HideCursor();
  page.TopLine = 1;
  MarginText.assign(book.Margin(), ' ');
  PadSectionTitles();
  if (book.SectionCount() >= 2 && settings.menuAtStart && commands_ != nullptr) {
    commands_->OpenSectionMenu();
  } else {
    status.DrawStatusRows();
    page.RedrawPage();
  }
}

void ViewerCore::ResumeViewer() {
  screen.console.SetTextMode(screen.console.VideoMode(), false);
  ResetTextScreen();
  UseNormalColour();
  status.DrawStatusRows();
  page.RedrawPage();
}

void ViewerCore::ApplyColourScheme(int n) {
  Scheme = SchemeFor(n, book, screen.output.IsColourDisplay());
}

void ViewerCore::ApplyStartColours() {
  ApplyColourScheme(screen.output.IsColourDisplay() ? book.SchemeNumber() : 0);
  if (settings.parameters.size() != 1) return;
  std::optional<int> scheme = ParseSchemeParameter(settings.parameters.front());
  if (!scheme) {
    RestoreDosScreen();
    throw ProgramEnd{0, std::string(kBadColourMessage)};
  }
  ApplyColourScheme(*scheme);
}

void ViewerCore::SetPromptColour() {
  uint8_t scheme = book.SchemeNumber();
  PromptColourValue = (scheme == 4 || scheme == 7) ? 0x0F : 0x1F;
}

void ViewerCore::SetBrightBackground() {
  if (!screen.output.IsColourDisplay()) {
    AdapterKind = 1;
  } else if (!screen.output.EgaOrVgaPresent()) {
    AdapterKind = 2;
  } else {
    AdapterKind = 3;
  }
  CgaAdapter = AdapterKind == 2;
  screen.output.EnableBrightBackground(AdapterKind);
}

void ViewerCore::ResetTextScreen() {
  ScreenRows = screen.console.ScreenRows();
  SetBrightBackground();
  screen.popups.HideCursor();
}

void ViewerCore::RestoreDosScreen() {
  screen.output.EnableBlink(AdapterKind);
  screen.popups.ShowCursor();
  screen.console.ConsoleAttribute = StartAttribute;
  screen.console.ClearConsoleWindow();
}

void ViewerCore::PadSectionTitles() {
  std::vector<std::string> titles;
  for (int i = 1; i <= book.SectionCount(); ++i) {
    titles.push_back(WithoutTrailingBlanks(book.SectionTitles(i)));
  }
  TitleWidth = 0;
  for (const std::string& title : titles) {
    TitleWidth = std::max(TitleWidth, static_cast<int>(title.size()));
  }
  for (size_t i = 0; i < titles.size(); ++i) {
    titles[i].resize(TitleWidth, ' ');
    book.SetSectionTitle(static_cast<int>(i) + 1, titles[i]);
  }
}

void ViewerCore::WindowColours(int& fore, int& back) const {
  if (screen.output.IsColourDisplay()) {
    fore = 15;
    back = 1;
  } else {
    fore = 7;
    back = 0;
  }
}

void ViewerCore::EndProgram(int code) {
  RestoreDosScreen();
  throw ProgramEnd{code, {}, true};
}

void ViewerCore::UseNormalColour() {
  screen.console.ConsoleAttribute = Scheme.TextColour;
}

void ViewerCore::FindHelpFile() {
  std::optional<std::string> found = SearchDirectoryList(settings.helpDirectories, "HELP.DOC");
  HelpFound = found.has_value();
  HelpPath = found.value_or(std::string());
}

PrintPermission PrintPermissionOf(const BookImage& book) {
  switch (book.PrintPermission()) {
    case 1:
      return PrintPermission::kPrint;
    case 2:
      return PrintPermission::kPrintAndFile;
    default:
      return PrintPermission::kNone;
  }
}

bool ViewerCore::Allows(PrintPermission wanted) const {
  return wanted <= PrintPermissionOf(book);
}

void ViewerCore::RedrawAfterResize() {
  ResizePending = false;
  ResetTextScreen();
  page.FollowBlock();
  status.DrawStatusRows();
  page.RedrawPage();
}

// A resize while the main loop or a command waits for a key redraws at once. While a command is
// busy only the height is taken, and the main loop redraws when the command has ended; so it
// does after a command's own redraw that left the page to it.
void ViewerCore::TakeNewHeight() {
  if (loop.Waiting()) {
    RedrawAfterResize();
    return;
  }
  ScreenRows = screen.console.ScreenRows();
  ResizePending = true;
  if (CommandRedraw) CommandRedraw();
}

}  // namespace quire
