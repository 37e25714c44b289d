// The one-letter questions of the output commands: the question written at the cursor with the
// cursor shown on its default letter, and the wait for one of the offered keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace quire {

class ViewerCore;

inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEsc = 27;

// Writes text at the console cursor and puts the cursor, shown, two columns back: on the default
// letter that ends the text before its closing blank.
void PutQuestion(ViewerCore& core, std::string_view text);

// Reads keys until a plain key, raised to upper case, is Enter, one of the letters, or Esc when
// the question can be cancelled; extended keys and all other keys are ignored.
uint8_t ReadAnswer(ViewerCore& core, std::string_view letters, bool escCancels);

}  // namespace quire
