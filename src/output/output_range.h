// The choice of lines for the output commands: the whole document, the section in view, the lines
// on the screen or the marked block, asked on the command row.
#pragma once

#include <cstdint>

#include "document/document.h"

namespace quire {

class ViewerContext;

class OutputLines {
 public:
  explicit OutputLines(ViewerContext& core) : core_(core) {}

  // Asks for the range and sets the lines, MarkedChosen and PromptKey (27: cancelled); the block
  // stops following the view whatever the answer.
  void OutputRange();

  LineNumber OutputFirstLine = 1;
  LineNumber OutputLastLine = 0;  // below OutputFirstLine: nothing to output
  bool MarkedChosen = false;

 private:
  uint8_t AskRange();
  bool KnowsItsLines(uint8_t answer);
  void SetLines(uint8_t answer);

  ViewerContext& core_;
};

}  // namespace quire
