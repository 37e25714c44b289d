// The viewer's context: the screen state taken and given back, the colours, the section titles
// and HELP.DOC as the core sets them, and the redraw at a new height.
#include "viewer/viewer_context.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace quire {

namespace {

constexpr uint64_t kProgressAfterMs = 250;  // a shorter piece of indexing shows no progress
constexpr uint64_t kKeyLookMs = 10;         // how often a long piece of indexing looks at the keys
constexpr std::string_view kCountingLabel = " Counting  (    ) ";
constexpr int kProgressColumn = 13;
constexpr int kPopupColumns = 80, kPopupRows = 24;

}  // namespace

// Members are built in declaration order, so screen and document exist before page and status,
// which receive *this while the context is still under construction.
ViewerContext::ViewerContext(Terminal& terminal, Document& viewed, RowComposer& rows)
    : screen(terminal, rows.ScreenColumns()), document(viewed), page(*this, rows), status(*this) {
  screen.keyboard.SetHost(this);
  screen.console.SetEndHandler([this] { EndProgram(0); });
}

// The callback tells IndexTo whether to stop. Keys are left unread during the first 250 ms, so an
// early Esc is seen only if the indexing lasts longer.
bool ViewerContext::IndexWithProgress(LineNumber line) {
  Console& console = screen.console;
  const uint64_t start = console.NowMs();
  uint64_t lastLook = 0;
  bool shown = false, stopped = false;
  document.IndexTo(line, [&] {
    const uint64_t now = console.NowMs();
    if (now - start < kProgressAfterMs) return false;
    if (!shown) screen.output.PutText(1, ScreenRows(), PromptColour(), kCountingLabel);
    shown = true;
    // Zero means no look yet, so the first call past the threshold draws a figure at once. With
    // calls 251, 255 and 262 ms after the start, those at 251 and 262 look and the one at 255
    // returns early.
    if (lastLook != 0 && now - lastLook < kKeyLookMs) return false;
    lastLook = now;
    char figure[8];
    // Up to 100 the figure is four characters, such as " 42%", and fills exactly the four blanks
    // between the label's brackets, columns 13 to 16.
    std::snprintf(figure, sizeof figure, "%3d%%", document.IndexedPercent());
    screen.output.PutText(kProgressColumn, ScreenRows(), PromptColour(), figure);
    // Reading ends at the first Esc, so keys typed after it stay waiting for whoever reads next.
    while (!stopped && console.KeyWaiting()) {
      stopped = screen.keyboard.ReadKeyCode() == kEsc && !screen.keyboard.ExtendedKey;
    }
    return stopped;
  });
  if (shown) status.DrawStatusRows();
  return !stopped;
}

bool ViewerContext::RoomForPopups() {
  if (ScreenColumns() >= kPopupColumns && ScreenRows() >= kPopupRows) return true;
  status.MessageAndWait("needs 80 x 24: widen the terminal");
  return false;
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
  // Marked text would not stand out on a background of its own colour, so the high four bits are
  // compared: a mark of 0x70 over text of 0x70 becomes 0x07. This reads scheme_, so the scheme
  // must be applied first.
  if ((markColour_ & 0xF0) == (scheme_.TextColour & 0xF0)) markColour_ = 0x07;
}

void ViewerContext::TakeMargin() {
  marginText_.assign(static_cast<size_t>(document.Margin()), ' ');
}

// The height is stored before the command's redraw runs, so that redraw already sees the new
// ScreenRows(). The pending flag stays set even then; RedrawAfterResize clears it.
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

// Two passes, since the width is known only once every title is trimmed. Trimming first keeps
// repeated calls from counting old padding: "Intro" and "Contents" give width 8, and "Intro" gets
// three blanks.
void ViewerContext::PadSectionTitles() {
  std::vector<std::string> titles;
  for (int i = 1; i <= document.SectionCount(); ++i) {
    titles.emplace_back(WithoutTrailingBlanks(document.SectionTitles(i)));
  }
  titleWidth_ = 0;
  for (const std::string& title : titles) {
    titleWidth_ = std::max(titleWidth_, static_cast<int>(title.size()));
  }
  for (size_t i = 0; i < titles.size(); ++i) {
    titles[i].resize(titleWidth_, ' ');
    document.SetSectionTitle(static_cast<int>(i) + 1, titles[i]);
  }
}

void ViewerContext::CutSectionTitles(int width) {
  for (int i = 1; i <= document.SectionCount(); ++i) {
    const std::string title = document.SectionTitles(i);
    if (std::ssize(title) > width) document.SetSectionTitle(i, title.substr(0, width));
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

// The screen must be restored before the throw, because the exception leaves at once. The empty
// message and the true mark this as the reader's own quit.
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

// Compares by the order of the enumerators, each permission including those before it: a document
// with kPrintAndFile also allows kPrint. Reordering the enum would change the answers.
bool ViewerContext::Allows(PrintPermission wanted) const {
  return wanted <= PrintPermissionOf(document);
}

void ViewerContext::RedrawAfterResize() {
  resizePending_ = false;
  // Takes the new height first, as the drawing below depends on it.
  ResetTextScreen();
  page.FollowBlock();
  status.DrawStatusRows();
  page.RedrawPage();
}

}  // namespace quire
