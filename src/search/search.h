// Find and repeat find: a text looked for in the decoded lines of the whole document or of the
// current section, a..z taken as their capitals. The first line of the range that holds it is
// brought to row 12 of the screen and the matched characters are recoloured; a repeat goes on from
// the line after the last match up to the end of the same range, without wrapping around. A
// document that finds in its own bytes (a text) is scanned through its LineFind, to the end of
// what there is when its total is not yet known.
#pragma once

#include <cstdint>
#include <string>

#include "document/document.h"

namespace quire {

class ViewerContext;

class Search {
 public:
  explicit Search(ViewerContext& core) : core_(core) {}

  // "F" (repeat false), or "R", Ctrl-L and a repeating Enter (repeat true). True when a find
  // got its text at the prompt (Enter then repeats it); a repeat gives false.
  bool FindText(bool repeat);

  // The search state; it lasts as long as the program runs.
  std::string SearchText;  // as typed, at most 80 characters
  std::string SearchKey;   // SearchText with a..z raised
  bool SearchGlobal = true;
  LineNumber SearchFirstLine = 0;
  LineNumber SearchLastLine = 0;
  LineNumber SearchResumeLine = 1;

 private:
  // The text prompt; false when it was cancelled.
  bool AskForText();
  // The scope question; false when it was cancelled.
  bool AskScope();
  void TakeRange();
  struct ScanResult {
    enum class End { Found, NotFound, Stopped } end;
    LineNumber line = 0;  // the matched line
    int position = 0;     // 1-based start of the match in its decoded text
    bool inText = false;  // found by the document's own find: `index` tells where
    size_t index = 0;     // the match's first character in the line as drawn, from 0
  };
  ScanResult Scan(LineNumber first);
  ScanResult ScanLines(LineFind& find);
  void ShowLineMatch(LineNumber line, size_t index);
  // Reads a waiting key at a poll point; true when it was a plain Esc.
  bool EscPressed();
  void ShowProgress(LineNumber line);
  void ShowMatch(LineNumber line, int position);
  void HighlightMatch(LineNumber line, int position, int row);
  void ShowFailure(bool repeat);

  ViewerContext& core_;
};

}  // namespace quire
