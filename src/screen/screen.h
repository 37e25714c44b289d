// The screen and keyboard toolkit as one object: the console and the three layers on it, started
// in their fixed order.
#pragma once

#include "screen/keyboard.h"

namespace quire {

class Screen {
 public:
  explicit Screen(Terminal& terminal)
      : console(terminal),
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
