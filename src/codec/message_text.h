// Text from outside (a book source, an environment value) made safe to print inside a one-line
// message: control characters and bytes that are not UTF-8 can neither move the cursor nor send
// sequences to the reader's terminal.
#pragma once

#include <string>
#include <string_view>

namespace quire {

// The UTF-8 text as it may be printed: printable characters as they are; C0 control bytes, DEL
// and bytes that do not form valid UTF-8 (overlong forms, surrogates, code points past U+10FFFF)
// as \xNN; C1 controls (U+0080..U+009F), the line and paragraph separators and the bidirectional
// controls (U+202A..U+202E, U+2066..U+2069, U+200E, U+200F, U+061C) as U+NNNN.
std::string ShownInMessage(std::string_view text);

}  // namespace quire
