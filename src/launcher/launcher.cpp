#include "launcher/launcher.h"

#include <algorithm>

#include "screen/keyboard.h"
#include "viewer/viewer_context.h"

namespace quire {
namespace {

constexpr std::string_view kSelectPrompt =
    " Select program to execute with arrow keys, Press Enter or X to execute, or Esc ";
constexpr std::string_view kPauseText = "Press any key to return to text viewer";
constexpr std::string_view kPressAnyKey = "Press any key.";
// A refused line is named by its launch tag, cut so that the message fits the row.
constexpr size_t kShownTag = 48;

}  // namespace

Launcher::Launcher(ViewerContext& core, ProcessRunner& runner, SwapServices services)
    : core_(core), swap_(core.document.SwapRegion(), services, runner) {}

LineNumber Launcher::LastWindowLine() const {
  return core_.page.TopLine() + core_.ScreenRows() - 3;
}

bool Launcher::IsProgramLine(LineNumber line) {
  if (line <= 0 || line > core_.document.LineCount()) return false;
  return core_.document.LineText(line, true).kind == LineKind::Program;
}

void Launcher::OpenLauncher() {
  int count = 0;
  LineNumber first = 0;
  for (LineNumber line = core_.page.TopLine(); line <= LastWindowLine(); ++line) {
    if (!IsProgramLine(line)) continue;
    if (count++ == 0) first = line;
  }
  if (count == 1) RunLine(first);
  if (count >= 2) ChooseAndRun();
  core_.DrawStatusRows();
  core_.page.RedrawPage();
}

void Launcher::ChooseAndRun() {
  LineNumber current = core_.page.TopLine() - 1;
  auto show = [&] {
    const bool colour = core_.screen.output.IsColourDisplay();
    core_.screen.output.PutText(1, core_.ScreenRows(),
                                colour ? MakeAttribute(14, 4) : MakeAttribute(0, 7), kSelectPrompt);
  };
  show();
  MoveProgramSelection(current, true);
  uint8_t answer = 0;
  {
    // A window that no longer holds the chosen line starts the choice again from its top.
    ResizeRedraw onResize = ResizeRedraw::OverScreen(core_, [&] {
      show();
      if (current <= LastWindowLine() && IsProgramLine(current)) {
        HighlightRow(current - core_.page.TopLine() + 2);
      } else {
        current = core_.page.TopLine() - 1;
        MoveProgramSelection(current, true);
      }
    });
    PointerWait pointer(core_.screen.console);
    auto move = [&](uint8_t key) {
      if (key == scan::kUp || key == scan::kLeft) MoveProgramSelection(current, false);
      if (key == scan::kDown || key == scan::kRight) MoveProgramSelection(current, true);
    };
    // A click on a program line of the window chooses it.
    auto click = [&](PointerClick at) {
      const LineNumber line = core_.page.TopLine() + at.row - 2;
      if (at.row < 2 || at.row > core_.ScreenRows() - 1 || !IsProgramLine(line)) return false;
      current = line;
      return true;
    };
    answer = core_.screen.keyboard.ReadAnswer("X", 'X', true, false, move, click);
  }
  if (answer == 'X') RunLine(current);
}

void Launcher::MoveProgramSelection(LineNumber& current, bool down) {
  const int top = core_.page.TopLine();
  const int last = LastWindowLine();
  if (current >= top) core_.page.DrawLine(current, current - top + 2);
  // At most one round of the window: a window without program lines leaves no highlight.
  for (int steps = 0; steps <= last - top; ++steps) {
    if (down) {
      current = current == last ? top : current + 1;
    } else {
      current = current == top ? last : current - 1;
    }
    if (IsProgramLine(current)) {
      HighlightRow(current - top + 2);
      return;
    }
  }
}

void Launcher::HighlightRow(int row) {
  bool colour = core_.screen.output.IsColourDisplay();
  uint8_t attribute = colour ? MakeAttribute(0, 3) : MakeAttribute(0, 7);
  for (int column = 1; column <= kScreenColumns; ++column)
    core_.screen.output.Recolour(column, row, attribute);
}

void Launcher::RunLine(LineNumber line) {
  RunProgramLine(core_.document.LineText(line, true).text);
}

void Launcher::RunProgramLine(const std::string& line) {
  // Taken before the run, because the screen may come back with a different number of rows.
  const int rememberedRows = core_.ScreenRows();
  std::optional<ProgramLine> program = ParseProgramLine(line);
  if (!program) {
    std::string tag = line.substr(0, std::min(ReadLinePrefix(line).length, kShownTag));
    MessageScreen(10, {"Cannot execute " + tag + "   " + std::string(kPressAnyKey)});
    return;
  }
  int result = RunHandedOver(*program);
  BringScreenBack();
  if (result != dos_error::kRan) {
    ShowFailure(result, program->name);
  } else {
    core_.DrawStatusRows();
  }
  // Only a lost 43 or 50 row screen is set up again: 50 rows before and 25 after passes the test,
  // 25 before and 24 after does not.
  if (core_.ScreenRows() < rememberedRows && (rememberedRows == 43 || rememberedRows == 50)) {
    Console& console = core_.screen.console;
    console.SetTextMode(console.VideoMode(), true);
    core_.ResetTextScreen();
    core_.DrawStatusRows();
  }
}

// The run itself, with the terminal given to the child: the reader's normal screen shows what
// runs, the child's output and, after a run, the pause.
int Launcher::RunHandedOver(const ProgramLine& program) {
  // Read while the viewer's screen is still up, since the pause is placed by the viewer's row
  // count.
  const int rows = core_.ScreenRows();
  core_.RestoreDosScreen();
  Terminal& terminal = core_.screen.console.terminal();
  terminal.Suspend();
  terminal.WriteNormalLine("Executing " + program.name);
  int result = swap_.RunProgram(program.name, program.arguments, program.options.NoSwap);
  // A program that did not start gets no pause, as its failure message waits for a key of its own.
  if (result == dos_error::kRan && !program.options.NoPause) {
    terminal.ShowPause(rows, kPauseText);
    terminal.WaitPauseKey();
  }
  return result;
}

// The viewer's screen again, at the terminal's size now: a child may have resized it.
void Launcher::BringScreenBack() {
  Console& console = core_.screen.console;
  // Resume undoes the Suspend of RunHandedOver and has to come before the terminal is asked for
  // its size.
  console.terminal().Resume();
  if (console.terminal().Rows() != console.ScreenRows())
    console.SetTextMode(console.VideoMode(), false);
  core_.ResetTextScreen();
}

void Launcher::MessageScreen(int firstRow, std::initializer_list<std::string> lines) {
  // Kept as a function so that a resize can draw the same message again. The texts belong to the
  // caller's call expression and live until this method returns.
  auto show = [&] {
    ScreenOutput& output = core_.screen.output;
    output.FillRect(1, 1, kScreenColumns, core_.ScreenRows(), 7, 0, ' ');
    int row = firstRow;
    for (const std::string& text : lines)
      output.PutCentred(1, kScreenColumns, row++, 14, 0, text);
  };
  show();
  ResizeRedraw onResize(core_, show);
  core_.screen.keyboard.ReadKeyCode();
}

// Results without a wording of their own, kNotSwappedOut among them, get the general "Cannot
// execute" message.
void Launcher::ShowFailure(int result, const std::string& name) {
  const std::string pressAnyKey(kPressAnyKey);
  if (result == dos_error::kFileNotFound) {
    MessageScreen(10, {name + " not found.  " + pressAnyKey});
  } else if (result == dos_error::kNotEnoughMemory) {
    MessageScreen(10,
                  {"Not enough memory to run program.", "Consider increasing the availability of",
                   "either EMS memory or disk space on current drive.", pressAnyKey});
  } else {
    MessageScreen(10, {"Cannot execute " + name + "   " + pressAnyKey});
  }
}

}  // namespace quire
