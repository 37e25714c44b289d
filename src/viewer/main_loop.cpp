// The main loop and its key commands. Keys are upper-cased before they are looked up, scan codes
// of extended keys too, so several extended keys share a command (Ctrl-Left arrives as Del,
// Alt-F1 as Up, Ctrl-Right as Shift-F1, Ctrl-PgDn as Shift-F3); the two tables below say what
// each code does. The keys a pager's reader types first ("/", "N", "J", "K", "<", ">", "?") share
// the commands of the keys they stand for.
#include "viewer/main_loop.h"

#include <optional>

#include "viewer/info_screen.h"
#include "viewer/viewer_core.h"

namespace quire {
namespace {

constexpr int kShiftStep = 8;      // ShiftRight8 goes this far past the last offset for Right
constexpr uint64_t kSliceMs = 10;  // the longest slice of background work between key looks

}  // namespace

void MainLoop::Run() {
  while (Step()) {
  }
}

bool MainLoop::Step() {
  Keyboard& keyboard = core_.screen.keyboard;
  KeepPlaceReady();
  waiting_ = true;
  uint8_t key = ReadCommandKey();
  waiting_ = false;
  following_ = false;
  key = UpperCasedKey(key);
  if (keyboard.ExtendedKey && key == scan::kF10) {
    keyboard.ExtendedKey = false;
    key = 'M';
  } else if (enterRepeats_) {
    enterRepeats_ = !keyboard.ExtendedKey && key == kEnter;
    if (enterRepeats_) key = 'R';
  }
  bool extended = keyboard.ExtendedKey;
  if (extended) {
    RunExtendedKey(key);
  } else {
    RunPlainKey(key);
  }
  core_.status.ShowPosition();
  if (core_.ResizePending()) core_.RedrawAfterResize();
  return extended || key != 'Q';
}

// The next key; the mouse wheel scrolls (as Up and Down), and a click on a hint of the command
// row counts as the hint's key. Other clicks are no key at all.
uint8_t MainLoop::ReadCommandKey() {
  Keyboard& keyboard = core_.screen.keyboard;
  PointerWait pointer(core_.screen.console);
  for (;;) {
    const uint8_t key = keyboard.ReadKeyOrClick();
    if (!keyboard.Click) return key;
    if (keyboard.Click->row != core_.ScreenRows()) continue;
    if (std::optional<KeyPress> hint = core_.status.CommandHintAt(keyboard.Click->column)) {
      keyboard.ExtendedKey = hint->extended;
      return hint->code;
    }
  }
}

void MainLoop::RunExtendedKey(uint8_t key) {
  PageView& page = core_.page;
  switch (key) {
    case scan::kUp:
      page.LineUp();
      break;
    case scan::kDown:
      page.LineDown();
      break;
    case scan::kLeft:
      if (page.HOffset() > 0) {
        page.ShiftTo(page.HOffset() - 1);
        page.RedrawPage();
      }
      break;
    case scan::kRight:
      if (page.HOffset() <= page.LastOffsetForRight()) {
        page.ShiftTo(page.HOffset() + 1);
        page.RedrawPage();
      }
      break;
    case scan::kShiftF1:
      ShiftRight8();
      break;
    case scan::kShiftTab:
    case scan::kDel:
      ShiftLeft8();
      break;
    case scan::kPgDn:
      PageDown();
      break;
    case scan::kPgUp:
      PageUp();
      break;
    case scan::kHome:
    case scan::kCtrlPgUp:
      ToTop();
      break;
    case scan::kEnd:
    case scan::kShiftF3:
      ToEnd();
      break;
    case scan::kAltC:
      NextColourScheme();
      break;
    case scan::kF1:
      if (Commands* commands = core_.commands()) commands->ShowHelp();
      break;
    default:
      break;
  }
}

void MainLoop::RunPlainKey(uint8_t key) {
  Commands* commands = core_.commands();
  switch (key) {
    case kTab:
      ShiftRight8();
      break;
    case ' ':
    case 'J':
      core_.page.LineDown();
      break;
    case 'K':
      core_.page.LineUp();
      break;
    case '<':
      ToTop();
      break;
    case '>':
      ToEnd();
      break;
    case 'R':
    case 'N':
    case kCtrlL:
      RepeatFind();
      break;
    case kCtrlR:
      RedrawScreen();
      break;
    case kCtrlS:
      GoToBookmark();
      break;
    case '\'':
      GoToRecordedPlace();
      break;
    case kEsc:
      if (!HasMenu()) {
        QuitQuestion();
      } else if (commands) {
        commands->OpenSectionMenu();
      }
      break;
    case '+':
      NextSection();
      break;
    case '-':
      ThisOrPreviousSection();
      break;
    case 'B':
      core_.page.SwitchMarking();
      break;
    case 'F':
    case '/':
      if (commands) enterRepeats_ = commands->FindText(false);
      break;
    case 'H':
    case '?':
      if (commands) commands->ShowHelp();
      break;
    case 'I':
      if (core_.RoomForPopups()) ShowInfo(core_);
      break;
    case 'M':
      if (commands && HasMenu()) commands->OpenSectionMenu();
      break;
    case 'P':
      if (commands && core_.Allows(PrintPermission::kPrint)) commands->PrintText();
      break;
    case 'T':
      if (commands && core_.Allows(PrintPermission::kPrintAndFile)) commands->SendToFile();
      break;
    case 'S':
      savedTop_ = core_.page.TopLine();
      savedHOffset_ = core_.page.HOffset();
      break;
    case 'X':
      if (commands) commands->OpenLauncher();
      break;
    case 'W':
      core_.page.SwitchWrapping();
      break;
    default:
      break;
  }
}

// Two sections or more; or one, in a document whose lines are not all counted yet, where more
// may follow.
bool MainLoop::HasMenu() const {
  const Document& document = core_.document;
  return document.SectionCount() >= 2 ||
         (document.SectionCount() == 1 && !document.LineCountFinal());
}

void MainLoop::ShiftLeft8() {
  PageView& page = core_.page;
  page.ShiftTo(page.HOffset() < 8 ? 0 : page.HOffset() - 8);
  page.RedrawPage();
}

void MainLoop::ShiftRight8() {
  PageView& page = core_.page;
  if (page.HOffset() > page.LastOffsetForRight()) return;
  page.ShiftTo(page.HOffset() + kShiftStep);
  page.RedrawPage();
}

void MainLoop::QuitQuestion() {
  if (core_.status.AskQuestion({"  Quit? (Y/N) Y  ", 0x07, "YN", true, true}) == 'Y') {
    core_.EndProgram(0);
  }
  core_.DrawStatusRows();
}

// Where a line may take several rows the page moves by rows, as it does by lines elsewhere.
void MainLoop::PageDown() {
  PageView& page = core_.page;
  const int step = core_.ScreenRows() - 3;
  core_.KnowLinesTo(page.TopLine() + 2 * step + 2);
  if (page.Wraps()) {
    const RowPlace top = page.Later(page.Top(), step);
    if (top < page.LastRow()) MoveTo(top);
  } else if (page.TopLine() + step < core_.document.LineCount()) {
    MoveTo(page.TopLine() + step);
  }
}

void MainLoop::PageUp() {
  PageView& page = core_.page;
  const LineNumber top = page.TopLine();
  if (page.Wraps()) {
    if (page.Top() > RowPlace{1, 0}) MoveTo(page.Earlier(page.Top(), core_.ScreenRows() - 3));
    return;
  }
  if (top <= 1) return;
  MoveTo(top < core_.ScreenRows() - 2 ? 1 : top - (core_.ScreenRows() - 3));
}

void MainLoop::ToTop() {
  MoveTo(1);
}

// A document whose lines are not all known is indexed to its end first (Esc stops that, and the
// view stays); one that may grow is then followed until the next key.
void MainLoop::ToEnd() {
  if (!core_.document.LineCountFinal() && !core_.IndexWithProgress(kLastLine)) return;
  if (MoveToEnd()) core_.page.RedrawPage();
  following_ = core_.document.CanGrow();
}

// The view moved so that the document's last row is on the window's last row, when the document
// has more rows than the window; nothing is drawn. False when the view stays.
bool MainLoop::MoveToEnd() {
  PageView& page = core_.page;
  if (page.Wraps()) {
    bool clamped = false;
    const RowPlace top = page.Earlier(page.LastRow(), core_.ScreenRows() - 3, &clamped);
    if (clamped || page.LastRow().line < 1) return false;
    page.MoveTo(top, BlockMove::kFollows);
    return true;
  }
  const LineNumber lines = core_.document.LineCount();
  if (lines <= core_.ScreenRows() - 2) return false;
  page.MoveTo(lines - core_.ScreenRows() + 3, BlockMove::kFollows);
  return true;
}

// "+": the next section; from lines before the first section, the first section.
void MainLoop::NextSection() {
  const Document& document = core_.document;
  if (document.StartCount() == 0) return;
  if (core_.page.TopLine() < document.SectionStarts(1)) {
    MoveTo(document.SectionStarts(1));
    return;
  }
  const int current = core_.page.CurrentSection();
  if (current < document.StartCount()) MoveTo(document.SectionStarts(current + 1));
}

// "-": the start of the section in view, or the previous section when the view is at its start;
// from lines before the first section, line 1.
void MainLoop::ThisOrPreviousSection() {
  const Document& document = core_.document;
  const LineNumber top = core_.page.TopLine();
  if (document.StartCount() <= 1 || top < document.SectionStarts(1)) {
    MoveTo(1);
    return;
  }
  const LineNumber start = core_.page.SectionStart();
  const int current = core_.page.CurrentSection();
  if (start != top) {
    MoveTo(start);
  } else if (current > 1) {
    MoveTo(document.SectionStarts(current - 1));
  } else {
    MoveTo(top);
  }
}

void MainLoop::NextColourScheme() {
  if (!core_.screen.output.IsColourDisplay()) return;
  Document& document = core_.document;
  uint8_t next = document.SchemeNumber() >= kLastScheme ? 0 : document.SchemeNumber() + 1;
  document.SetSchemeNumber(next);
  core_.ApplyColourScheme(next);
  core_.SetPromptColour();
  core_.DrawStatusRows();
  core_.page.RedrawPage();
}

void MainLoop::RepeatFind() {
  Commands* commands = core_.commands();
  if (commands && commands->HasSearchText()) commands->FindText(true);
}

void MainLoop::GoToBookmark() {
  if (savedTop_ == 0) return;
  core_.page.MoveTo(savedTop_, BlockMove::kStays);
  core_.page.ShiftTo(savedHOffset_);
  core_.page.RedrawPage();
}

// "'": back to the place where the reader last left this document, as a move (the block follows).
// A record that lies outside this document's lines or offsets counts as none.
void MainLoop::GoToRecordedPlace() {
  PlaceStore* places = core_.settings.places;
  if (places == nullptr) return;
  std::optional<ReadingPlace> place = places->RecordedPlace();
  if (!place || !core_.IndexWithProgress(place->TopLine)) return;
  // Wrapped lines are not shifted: the offset of a place left with them cut is no use there.
  const int hOffset = core_.page.Wraps() ? 0 : place->HOffset;
  if (place->TopLine > core_.document.LineCount() ||
      hOffset > core_.page.LastOffsetForRight() + kShiftStep) {
    return;
  }
  core_.page.ShiftTo(hOffset);
  MoveTo(place->TopLine);
}

// Ctrl-R: every row drawn again, and the terminal told to forget what it shows, so that the
// whole screen is sent again even where something else wrote over it.
void MainLoop::RedrawScreen() {
  core_.screen.console.terminal().RepaintAll();
  core_.DrawStatusRows();
  core_.page.RedrawPage();
}

void MainLoop::KeepPlaceReady() {
  PlaceStore* places = core_.settings.places;
  const ReadingPlace place{core_.page.TopLine(), core_.page.HOffset()};
  if (places == nullptr || place == handedPlace_) return;
  places->KeepReady(place);
  handedPlace_ = place;
}

void MainLoop::SavePlace() {
  KeepPlaceReady();
  if (PlaceStore* places = core_.settings.places) places->SaveReadyRecord();
}

// Every vertical move but the bookmark: the new top line, the block following, a full redraw.
void MainLoop::MoveTo(LineNumber topLine) {
  MoveTo(RowPlace{topLine, 0});
}

void MainLoop::MoveTo(RowPlace top) {
  core_.page.MoveTo(top, BlockMove::kFollows);
  core_.page.RedrawPage();
}

// A slice of the document's background work. While the loop waits for its key the screen shows
// what has changed since it last looked (the document also grows as the view reads its lines):
// new lines in a window that was not full, the view kept at the end while it is followed, a text
// read again from its start, a message; the position as the total grows. While a command
// waits, the work only reads and counts on.
IdleWait MainLoop::Background() {
  Document& document = core_.document;
  Console& console = core_.screen.console;
  const uint64_t start = console.NowMs();
  const BackgroundStep step = document.WorkInBackground(
      waiting_ && following_, [&] { return console.NowMs() - start >= kSliceMs; });
  const IdleWait wait{step.fd, step.timeoutMs};
  if (!waiting_) return wait;
  PageView& page = core_.page;
  const LineNumber before = linesSeen_;
  const bool grew = document.LineCount() != linesSeen_ || document.KnownBytes() != bytesSeen_;
  linesSeen_ = document.LineCount();
  bytesSeen_ = document.KnownBytes();
  if (step.restarted) {
    page.MoveTo(1, BlockMove::kFollows);
    if (following_) MoveToEnd();
    core_.DrawStatusRows();
    page.RedrawPage();
  } else if (grew) {
    if (following_ && MoveToEnd()) {
      page.RedrawPage();
    } else if (before <= page.TopLine() + core_.ScreenRows() - 3) {
      page.RedrawPage();
    }
    if ((sectionsSeen_ == 0) != (document.SectionCount() == 0)) core_.DrawStatusRows();
    sectionsSeen_ = document.SectionCount();
  }
  if (!step.message.empty()) core_.status.ShowNotice(step.message);
  core_.status.RefreshPosition();
  return wait;
}

}  // namespace quire
