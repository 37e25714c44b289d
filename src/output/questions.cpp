/*
 * Shows a one-letter question, then loops on the keyboard until an acceptable key arrives.
 */
#include "output/questions.h"

#include "viewer/viewer_core.h"

namespace quire {

void PutQuestion(ViewerCore& core, std::string_view text) {
  Popups& popups = core.screen.popups;
  core.status.PutAtCursor(text);
  popups.CursorTo(popups.CursorX() - 2, popups.CursorY());
  popups.ShowCursor();
}

uint8_t ReadAnswer(ViewerCore& core, std::string_view letters, bool escCancels) {
  Keyboard& keyboard = core.screen.keyboard;
  while (true) {
    const uint8_t key = UpperCasedKey(keyboard.ReadKeyCode());
    if (keyboard.ExtendedKey) continue;
    if (key == kEnter || (key == kEsc && escCancels)) return key;
    // The key is already upper case here, so letters must hold capitals: with "ao", pressing A
    // would not match.
    if (letters.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

}  // namespace quire
