#include "output/output_range.h"

#include "viewer/viewer_context.h"

namespace quire {
namespace {

constexpr std::string_view kRangeQuestion =
    " <W>hole manuscript, <S>ection, s<C>reen, or <M>arked text? (or Esc) ";
constexpr std::string_view kNoBlock = "No text has been marked.  Press \"B\" to mark a block";

}  // namespace

void OutputLines::OutputRange() {
  core_.page.StopFollowing();
  Keyboard& keyboard = core_.screen.keyboard;
  uint8_t answer = AskRange();
  keyboard.PromptKey = answer == kEsc ? kEsc : 0;
  if (answer == 'S' && core_.document.StartCount() == 0) answer = 'W';
  MarkedChosen = answer == 'M' && core_.page.Block().BlockOn;
  if (answer == 'M' && !core_.page.Block().BlockOn) {
    core_.DrawStatusRows();
    core_.status.MessageAndWait(kNoBlock);
    keyboard.PromptKey = kEsc;
  } else if (answer != kEsc && !KnowsItsLines(answer)) {
    keyboard.PromptKey = kEsc;
  } else if (answer != kEsc) {
    SetLines(answer);
  }
  core_.UseNormalColour();
  core_.DrawStatusRows();
}

// The whole document, and a section that may reach to its end, need every line counted; a
// document whose total is not final is counted to its end first (Esc there cancels).
bool OutputLines::KnowsItsLines(uint8_t answer) {
  if (core_.document.LineCountFinal() || (answer != 'W' && answer != 'S')) return true;
  return core_.IndexWithProgress(kLastLine);
}

// The question itself; the answer with Enter already turned into the default letter.
uint8_t OutputLines::AskRange() {
  std::string text = std::string(kRangeQuestion) + (core_.page.Block().BlockOn ? 'M' : 'S') + ' ';
  text.resize(static_cast<size_t>(core_.ScreenColumns()), ' ');
  return core_.status.AskQuestion({text, core_.PromptColour(), "WSCM", true});
}

void OutputLines::SetLines(uint8_t answer) {
  PageView& page = core_.page;
  switch (answer) {
    case 'W':
      OutputFirstLine = 1;
      OutputLastLine = core_.document.LineCount();
      break;
    case 'S':
      OutputFirstLine = page.SectionStart();
      OutputLastLine = page.SectionEnd();
      break;
    case 'C':
      OutputFirstLine = page.TopLine();
      OutputLastLine = page.WindowLastLine();
      break;
    default:
      OutputFirstLine = page.Block().BlockFirst;
      OutputLastLine = page.Block().BlockLast;
      break;
  }
}

}  // namespace quire
