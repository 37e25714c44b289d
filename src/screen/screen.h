// The screen and keyboard toolkit as one object: the console and the three layers on it, started
// in their fixed order.
#pragma once

#include "screen/keyboard.h"

namespace quire {

class Screen {
 public:
  // columns: kScreenColumns, or kTerminalColumns for a screen that spans the terminal.
  explicit Screen(Terminal& terminal, int columns = kScreenColumns)
      : console(terminal, columns),
        output(console),
        popups(console, output),
        keyboard(console, output, popups) {}
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The start-ups: popups, keyboard.
  void Start() {
    popups.InitPopups();
    keyboard.InitKeyboard();
  }

  Console console;
  ScreenOutput output;
  Popups popups;
  Keyboard keyboard;
};

}  // namespace quire
