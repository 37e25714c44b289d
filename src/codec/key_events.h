// What the keyboard and the mouse bring while the program waits for input: PC key pairs, clicks on
// a cell of the screen, and the terminal's news around them.
#pragma once

#include <cstdint>
#include <optional>

namespace quire {

// One key as a PC keyboard gives it: an ordinary character (extended false), or an extended key
// given by its scan code (extended true).
struct KeyPress {
  uint8_t code = 0;
  bool extended = false;
  bool operator==(const KeyPress&) const = default;
};

// A press of the mouse's first button on a cell of the viewer's screen (1-based, in the 80 ×
// Rows() cells).
struct PointerClick {
  int column = 0;
  int row = 0;
  bool operator==(const PointerClick&) const = default;
};

// What a wait for input brings: a key, a click, the reader's wish to end while the terminal is
// too small to show the screen, or (none of these) the news that the terminal changed its size.
struct InputEvent {
  std::optional<KeyPress> key;
  std::optional<PointerClick> click;
  bool endAsked = false;
  bool Resized() const { return !key && !click && !endAsked; }
  static InputEvent OfKey(KeyPress pressed) {
    InputEvent event;
    event.key = pressed;
    return event;
  }
  static InputEvent OfClick(PointerClick at) {
    InputEvent event;
    event.click = at;
    return event;
  }
};

}  // namespace quire
