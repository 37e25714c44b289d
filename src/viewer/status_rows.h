// The title row (row 1) and the command row (row ScreenRows), and the small output operations
// used around the bottom row: a message that waits for a key, a one-letter question, centring.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/document.h"
#include "terminal/terminal.h"

namespace quire {

class ViewerContext;

// A one-letter question on the command row: its text from column 1, ending in the default letter
// and blanks; the letters that answer it (upper case), and whether Esc cancels it.
struct Question {
  std::string text;
  uint8_t attribute = 0x07;
  std::string_view letters;
  bool escCancels = true;
  bool extendedAsPlain = false;  // an extended key answers by its scan code as a plain key would
};

class StatusRows {
 public:
  explicit StatusRows(ViewerContext& core) : core_(core) {}

  void DrawStatusRows();
  // The position (and the section title) after a key; a notice on the command row goes.
  void ShowPosition();
  // The same as the total grows between keys; a notice stays until the next key.
  void RefreshPosition();
  // A message on the command row, over its hints, until the next key.
  void ShowNotice(std::string_view text);
  void ShowSectionTitle(int section, int left, int right);
  // The message and "Press any key." on the command row until a key, then the status rows.
  void MessageAndWait(std::string_view message);
  // Shows the question with the cursor on its default letter and returns the answer: a letter,
  // the default letter for Enter, or kEsc when Esc cancels. The cursor is hidden again.
  uint8_t AskQuestion(const Question& question);
  void CentreAt(int x1, int x2, int row, uint8_t attribute, std::string_view text);
  // The key of the command row's hint shown at `column` ("<F>ind" gives "F", "PgUp/Dn" PgUp or
  // PgDn by the half, the arrows Up or Down); nothing between the hints and on the position.
  std::optional<KeyPress> CommandHintAt(int column) const;

 private:
  void DrawCommandRow();
  int Width() const;
  int LineDigits() const;
  long Percent(LineNumber last);

  ViewerContext& core_;
  int digitsShown_ = 5;  // the digits of the line number that the command row has room for
  bool notice_ = false;  // a notice covers the command row
};

}  // namespace quire
