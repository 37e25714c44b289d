#include "output/output_range.h"

#include "output/questions.h"
#include "viewer/viewer_core.h"

namespace quire {
namespace {

constexpr std::string_view kRangeQuestion =
    " <W>hole manuscript, <S>ection, s<C>reen, or <M>arked text? (or Esc) ";
constexpr std::string_view kNoBlock = "No text has been marked.  Press \"B\" to mark a block";

}  // namespace

void OutputLines::OutputRange() {
  core_.page.BlockFollows = false;
  Keyboard& keyboard = core_.screen.keyboard;
  uint8_t answer = AskRange();
  keyboard.PromptKey = answer == kEsc ? kEsc : 0;
  if (answer == 'S' && core_.book.StartCount() == 0) answer = 'W';
  MarkedChosen = answer == 'M' && core_.page.BlockOn;
  if (answer == 'M' && !core_.page.BlockOn) {
    core_.DrawStatusRows();
    core_.status.MessageAndWait(kNoBlock);
    keyboard.PromptKey = kEsc;
  } else if (answer != kEsc) {
    SetLines(answer);
  }
  core_.UseNormalColour();
  core_.DrawStatusRows();
}

// The question itself; the answer with Enter already turned into the default letter.
uint8_t OutputLines::AskRange() {
  Console& console = core_.screen.console;
  console.ConsoleAttribute = core_.PromptColour();
  core_.screen.popups.CursorTo(1, core_.ScreenRows);
  core_.screen.output.PutText(1, core_.ScreenRows, core_.PromptColour(), std::string(80, ' '));
  char defaultLetter = core_.page.BlockOn ? 'M' : 'S';
  PutQuestion(core_, std::string(kRangeQuestion) + defaultLetter + ' ');
  uint8_t answer = ReadAnswer(core_, "WSCM", true);
  core_.screen.popups.HideCursor();
  return answer == kEnter ? static_cast<uint8_t>(defaultLetter) : answer;
}

void OutputLines::SetLines(uint8_t answer) {
  PageView& page = core_.page;
  switch (answer) {
    case 'W':
      OutputFirstLine = 1;
      OutputLastLine = core_.book.LineCount();
      break;
    case 'S':
      OutputFirstLine = core_.loop.SectionStart();
      OutputLastLine = core_.loop.SectionEnd();
      break;
    case 'C':
      OutputFirstLine = page.TopLine;
      OutputLastLine = page.WindowLastLine();
      break;
    default:
      OutputFirstLine = page.BlockFirst;
      OutputLastLine = page.BlockLast;
      break;
  }
}

}  // namespace quire
