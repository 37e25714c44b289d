// The viewer's context: the screen state taken and given back, the colours, the section titles
// and HELP.DOC as the core sets them, and the redraw at a new height.
#include "viewer/viewer_context.h"

#include <algorithm>

#include "codec/unicode.h"

namespace quire {

namespace {

constexpr size_t kTitleSlot = 40;  // the bytes a section title holds

}  // namespace

ViewerContext::ViewerContext(Terminal& terminal, Document& viewed, RowComposer& rows)
    : screen(terminal), document(viewed), page(*this, rows), status(*this) {
  screen.keyboard.SetHost(this);
  screen.console.SetEndHandler([this] { EndProgram(0); });
}

void ViewerContext::KeepStartAttribute() {
  startAttribute_ = screen.console.ConsoleAttribute;
}

void ViewerContext::TakeDisplayColours() {
  if (screen.output.IsColourDisplay()) {
    findColour_ = 0x30;
    SetPromptColour();
  } else {
    findColour_ = 0x70;
    promptColour_ = 0x0F;
  }
  if ((markColour_ & 0xF0) == (scheme_.TextColour & 0xF0)) markColour_ = 0x07;
}

void ViewerContext::TakeMargin() {
  marginText_.assign(static_cast<size_t>(document.Margin()), ' ');
}

void ViewerContext::TakeHeightLater() {
  screenRows_ = screen.console.ScreenRows();
  resizePending_ = true;
  if (commandRedraw_) commandRedraw_();
}

void ViewerContext::ApplyColourScheme(int n) {
  scheme_ = SchemeFor(n, document, screen.output.IsColourDisplay());
}

void ViewerContext::SetPromptColour() {
  uint8_t scheme = document.SchemeNumber();
  promptColour_ = (scheme == 4 || scheme == 7) ? 0x0F : 0x1F;
}

void ViewerContext::ResetTextScreen() {
  screenRows_ = screen.console.ScreenRows();
  screen.output.EnableBrightBackground();
  screen.popups.HideCursor();
}

void ViewerContext::RestoreDosScreen() {
  screen.output.EnableBlink();
  screen.popups.ShowCursor();
  screen.console.ConsoleAttribute = startAttribute_;
  screen.console.ClearConsoleWindow();
}

// The columns of a title: a byte each in code page 437, the clusters' widths in UTF-8.
int ViewerContext::TitleColumns(std::string_view title) const {
  if (!document.IsUtf8()) return static_cast<int>(title.size());
  return unicode::TextWidth(title, unicode::AmbiguousWidth::kNarrow);
}

// A UTF-8 title is padded only as far as its slot's bytes go.
void ViewerContext::PadSectionTitles() {
  std::vector<std::string> titles;
  for (int i = 1; i <= document.SectionCount(); ++i) {
    titles.emplace_back(WithoutTrailingBlanks(document.SectionTitles(i)));
  }
  titleWidth_ = 0;
  for (const std::string& title : titles) {
    titleWidth_ = std::max(titleWidth_, TitleColumns(title));
  }
  for (size_t i = 0; i < titles.size(); ++i) {
    const auto blanks = static_cast<size_t>(titleWidth_ - TitleColumns(titles[i]));
    const size_t room = kTitleSlot - std::min(kTitleSlot, titles[i].size());
    titles[i].append(std::min(blanks, room), ' ');
    document.SetSectionTitle(static_cast<int>(i) + 1, titles[i]);
  }
}

// A UTF-8 title is cut between two clusters.
void ViewerContext::CutSectionTitles(int width) {
  for (int i = 1; i <= document.SectionCount(); ++i) {
    const std::string title = document.SectionTitles(i);
    if (TitleColumns(title) <= width) continue;
    const size_t kept = document.IsUtf8() ? unicode::WholeClusters(title, title.size(), width,
                                                                   unicode::AmbiguousWidth::kNarrow)
                                          : static_cast<size_t>(width);
    document.SetSectionTitle(i, title.substr(0, kept));
  }
  titleWidth_ = std::min(titleWidth_, width);
}

void ViewerContext::WindowColours(int& fore, int& back) const {
  if (screen.output.IsColourDisplay()) {
    fore = 15;
    back = 1;
  } else {
    fore = 7;
    back = 0;
  }
}

void ViewerContext::EndProgram(int code) {
  RestoreDosScreen();
  throw ProgramEnd{code, {}, true};
}

void ViewerContext::UseNormalColour() {
  screen.console.ConsoleAttribute = scheme_.TextColour;
}

void ViewerContext::UseHelpFile(std::optional<std::string> path) {
  helpFound_ = path.has_value();
  helpPath_ = std::move(path).value_or(std::string());
}

PrintPermission PrintPermissionOf(const Document& document) {
  switch (document.PrintPermission()) {
    case 1:
      return PrintPermission::kPrint;
    case 2:
      return PrintPermission::kPrintAndFile;
    default:
      return PrintPermission::kNone;
  }
}

bool ViewerContext::Allows(PrintPermission wanted) const {
  return wanted <= PrintPermissionOf(document);
}

void ViewerContext::RedrawAfterResize() {
  resizePending_ = false;
  ResetTextScreen();
  page.FollowBlock();
  status.DrawStatusRows();
  page.RedrawPage();
}

}  // namespace quire
