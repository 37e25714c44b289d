// The title row (row 1) and the command row (row ScreenRows), and the small output operations
// used around the bottom row: a message that waits for a key, a one-letter question, centring.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
  void ShowPosition();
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
  // The columns a text of the document takes: its bytes in a code page 437 document.
  int Columns(std::string_view text) const;

  ViewerContext& core_;
};

}  // namespace quire
