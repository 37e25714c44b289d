// Standard input as a pager sees it: a text to read when it is a pipe or a file, and afterwards
// the terminal in its place, so that programs started later read the keyboard, not the text.
#pragma once

namespace quire {

// True when standard input is a pipe, a socket or a regular file: not a terminal, not a device
// such as /dev/null, not closed.
bool StandardInputIsText();

// Puts the controlling terminal (/dev/tty) on standard input; false, and nothing changed, when
// there is none.
bool PutTerminalOnStandardInput();

}  // namespace quire
