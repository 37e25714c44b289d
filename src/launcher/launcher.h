// The launcher on "X": the program lines that the text window shows at this moment are the list
// to choose from (none: nothing runs; one: it runs at once; more: a prompt on the command row and
// a highlight moved with the arrow keys), and the run of the chosen line with the screen handed
// to the child program and brought back afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "document/document.h"
#include "launcher/program_line.h"
#include "launcher/swap_exec.h"
#include "platform/process.h"
#include "platform/swap_store.h"

namespace quire {

class ViewerContext;

class Launcher {
 public:
  // The swap region is the document's (for a book, its image).
  Launcher(ViewerContext& core, ProcessRunner& runner, SwapServices services);

  void OpenLauncher();
  // True when LineText gives the line as a program line (a text line that begins with "[X").
  bool IsProgramLine(LineNumber line);
  // Takes the highlight off `current` when it is in the window, steps to the next (or previous)
  // program line of the window, wrapping around, and highlights it.
  void MoveProgramSelection(LineNumber& current, bool down);
  void RunProgramLine(const std::string& line);

 private:
  // TopLine + ScreenRows − 3, past the document's end too.
  LineNumber LastWindowLine() const;
  void ChooseAndRun();
  void RunLine(LineNumber line);
  void HighlightRow(int row);
  int RunHandedOver(const ProgramLine& program);
  void BringScreenBack();
  void MessageScreen(int firstRow, std::initializer_list<std::string> lines);
  void ShowFailure(int result, const std::string& name);

  ViewerContext& core_;
  SwapExec swap_;
};

}  // namespace quire
