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
  startAttribute_ = screen.console.ConsoleAttribute;
  ResetTextScreen();
  text.SelectBlock(1);
  ApplyStartColours();
  startAttribute_ = screen.console.ConsoleAttribute;
  page.ShiftTo(0);
  UseNormalColour();
  if (screen.output.IsColourDisplay()) {
    findColour_ = 0x30;
    SetPromptColour();
  } else {
    findColour_ = 0x70;
    promptColour_ = 0x0F;
  }
  if ((markColour_ & 0xF0) == (scheme_.TextColour & 0xF0)) markColour_ = 0x07;
  FindHelpFile();
  screen.output.FillRect(1, 1, kScreenColumns, screenRows_, 7, 0, ' ');
  screen.popups.HideCursor();
  page.MoveTo(1, BlockMove::kStays);
  marginText_.assign(book.Margin(), ' ');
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
  scheme_ = SchemeFor(n, book, screen.output.IsColourDisplay());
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
  promptColour_ = (scheme == 4 || scheme == 7) ? 0x0F : 0x1F;
}

void ViewerCore::SetBrightBackground() {
  if (!screen.output.IsColourDisplay()) {
    adapterKind_ = 1;
  } else if (!screen.output.EgaOrVgaPresent()) {
    adapterKind_ = 2;
  } else {
    adapterKind_ = 3;
  }
  cgaAdapter_ = adapterKind_ == 2;
  screen.output.EnableBrightBackground(adapterKind_);
}

void ViewerCore::ResetTextScreen() {
  screenRows_ = screen.console.ScreenRows();
  SetBrightBackground();
  screen.popups.HideCursor();
}

void ViewerCore::RestoreDosScreen() {
  screen.output.EnableBlink(adapterKind_);
  screen.popups.ShowCursor();
  screen.console.ConsoleAttribute = startAttribute_;
  screen.console.ClearConsoleWindow();
}

void ViewerCore::PadSectionTitles() {
  std::vector<std::string> titles;
  for (int i = 1; i <= book.SectionCount(); ++i) {
    titles.push_back(WithoutTrailingBlanks(book.SectionTitles(i)));
  }
  titleWidth_ = 0;
  for (const std::string& title : titles) {
    titleWidth_ = std::max(titleWidth_, static_cast<int>(title.size()));
  }
  for (size_t i = 0; i < titles.size(); ++i) {
    titles[i].resize(titleWidth_, ' ');
    book.SetSectionTitle(static_cast<int>(i) + 1, titles[i]);
  }
}

void ViewerCore::CutSectionTitles(int width) {
  for (int i = 1; i <= book.SectionCount(); ++i) {
    const std::string title = book.SectionTitles(i);
    if (std::ssize(title) > width) book.SetSectionTitle(i, title.substr(0, width));
  }
  titleWidth_ = std::min(titleWidth_, width);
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
  screen.console.ConsoleAttribute = scheme_.TextColour;
}

void ViewerCore::FindHelpFile() {
  UseHelpFile(SearchDirectoryList(settings.helpDirectories, "HELP.DOC"));
}

void ViewerCore::UseHelpFile(std::optional<std::string> path) {
  helpFound_ = path.has_value();
  helpPath_ = std::move(path).value_or(std::string());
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
  resizePending_ = false;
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
  screenRows_ = screen.console.ScreenRows();
  resizePending_ = true;
  if (commandRedraw_) commandRedraw_();
}

}  // namespace quire
