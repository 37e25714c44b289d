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

constexpr int kLastOffsetForRight = 185;
constexpr int kLastOffset = kLastOffsetForRight + 8;  // as far as ShiftRight8 goes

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
      if (page.HOffset() <= kLastOffsetForRight) {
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
  const Document& document = core_.document;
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
      if (document.SectionCount() < 2) {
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
      ShowInfo(core_);
      break;
    case 'M':
      if (commands && document.SectionCount() >= 2) commands->OpenSectionMenu();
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
    default:
      break;
  }
}

void MainLoop::ShiftLeft8() {
  PageView& page = core_.page;
  page.ShiftTo(page.HOffset() < 8 ? 0 : page.HOffset() - 8);
  page.RedrawPage();
}

void MainLoop::ShiftRight8() {
  PageView& page = core_.page;
  if (page.HOffset() > kLastOffsetForRight) return;
  page.ShiftTo(page.HOffset() + 8);
  page.RedrawPage();
}

void MainLoop::QuitQuestion() {
  if (core_.status.AskQuestion({"  Quit? (Y/N) Y  ", 0x07, "YN", true, true}) == 'Y') {
    core_.EndProgram(0);
  }
  core_.DrawStatusRows();
}

void MainLoop::PageDown() {
  const int step = core_.ScreenRows() - 3;
  if (core_.page.TopLine() + step < core_.document.LineCount()) {
    MoveTo(core_.page.TopLine() + step);
  }
}

void MainLoop::PageUp() {
  const LineNumber top = core_.page.TopLine();
  if (top <= 1) return;
  MoveTo(top < core_.ScreenRows() - 2 ? 1 : top - (core_.ScreenRows() - 3));
}

void MainLoop::ToTop() {
  MoveTo(1);
}

void MainLoop::ToEnd() {
  const LineNumber lines = core_.document.LineCount();
  if (lines > core_.ScreenRows() - 2) MoveTo(lines - core_.ScreenRows() + 3);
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
  if (!place || place->TopLine > core_.document.LineCount() || place->HOffset > kLastOffset) {
    return;
  }
  core_.page.ShiftTo(place->HOffset);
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
  core_.page.MoveTo(topLine, BlockMove::kFollows);
  core_.page.RedrawPage();
}

}  // namespace quire
