// Find and repeat find: a text looked for in the decoded lines of the whole document or of the
// current section, a..z taken as their capitals (a UTF-8 document's text folded by Unicode's
// rules). The first line of the range that holds it is brought to row 12 of the screen and the
// matched characters are recoloured; a repeat goes on from the line after the last match up to the
// end of the same range, without wrapping around.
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
  // A global find of `text` (cut to the prompt's 80 characters) without the prompt and the
  // scope question, from the first line; the state is left as after "F" with that answer.
  void FindGiven(const std::string& text);

  // The search state; it lasts as long as the program runs.
  std::string SearchText;  // as typed, at most 80 characters
  std::string SearchKey;   // SearchText with a..z raised, or case-folded in a UTF-8 document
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
  // The text as the scan compares it.
  std::string KeyOf(const std::string& text) const;
  // The scan from `first`, its match shown or its failure told, then the status rows.
  void ScanAndShow(LineNumber first, bool repeat);
  struct ScanResult {
    enum class End { Found, NotFound, Stopped } end;
    LineNumber line = 0;  // the matched line
    int position = 0;     // 1-based start of the match in its decoded text
    int length = 0;       // the match's characters (bytes of a UTF-8 text) in that text
  };
  ScanResult Scan(LineNumber first);
  // Reads a waiting key at a poll point; true when it was a plain Esc.
  bool EscPressed();
  void ShowProgress(LineNumber line);
  void ShowMatch(LineNumber line, int position, int length);
  void HighlightMatch(LineNumber line, int position, int length, int row);
  void ShowFailure(bool repeat);

  ViewerContext& core_;
};

}  // namespace quire
