// Keyboard and line input: single keys with extended keys told apart by a flag, the line editor
// with insert and overwrite, the prompt field, the bottom-line prompt, and two text helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "screen/popups.h"

namespace quire {

// What the line input needs of the viewer around it: its colours, its status rows, and the
// redraw of the whole screen when the terminal changes its height while a prompt waits.
class ScreenHost {
 public:
  virtual uint8_t PromptColour() const = 0;
  virtual uint8_t TextColour() const = 0;
  virtual void UseNormalColour() = 0;
  virtual void DrawStatusRows() = 0;
  // The screen the viewer shows without any prompt, drawn again at the present height.
  virtual void RedrawScreen() = 0;
  // Sets what a change of height draws while input waits (empty: nothing at once); returns the
  // redraw it replaces.
  virtual std::function<void()> ExchangeResizeRedraw(std::function<void()> redraw) = 0;

 protected:
  ~ScreenHost() = default;
};

// While it lives, a change of the screen's height while input waits draws `redraw` at once; the
// redraw in force before comes back afterwards.
class ResizeRedraw {
 public:
  ResizeRedraw(ScreenHost& host, std::function<void()> redraw)
      : host_(host), saved_(host.ExchangeResizeRedraw(std::move(redraw))) {}
  // The screen without prompts drawn again (page and status rows), then `over` on top of it.
  static ResizeRedraw OverScreen(ScreenHost& host, std::function<void()> over) {
    return ResizeRedraw(host, [&host, over = std::move(over)] {
      host.RedrawScreen();
      over();
    });
  }
  ~ResizeRedraw() { host_.ExchangeResizeRedraw(std::move(saved_)); }
  ResizeRedraw(const ResizeRedraw&) = delete;
  ResizeRedraw& operator=(const ResizeRedraw&) = delete;

 private:
  ScreenHost& host_;
  std::function<void()> saved_;
};

// A key code or character with "a" to "z" raised; every other code unchanged.
constexpr uint8_t UpperCasedKey(uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - ('a' - 'A')) : key;
}
// Copy of text with "a" to "z" raised; every other code unchanged.
std::string UpperCased(std::string_view text);
// The codes the editor takes as text: every character from the blank up, the code page 437
// characters beyond ASCII too ("~", "é", "£", box characters); below it are the control keys.
constexpr bool IsPrintableKey(uint8_t code) {
  return code >= 32;
}

// While it lives, the waits for a key let the mouse wheel scroll (and clicks arrive, where the
// reader turned them on); afterwards the mouse is the terminal's own again. For the places that
// move through text or a list; prompts, questions and messages leave the mouse alone.
class PointerWait {
 public:
  explicit PointerWait(Console& console) : terminal_(console.terminal()) {
    terminal_.SetPointerMode(PointerMode::kWheelScrolls);
  }
  ~PointerWait() { terminal_.SetPointerMode(PointerMode::kOff); }
  PointerWait(const PointerWait&) = delete;
  PointerWait& operator=(const PointerWait&) = delete;

 private:
  Terminal& terminal_;
};

// Codes of the plain keys the editor and the viewer name.
inline constexpr uint8_t kBackspace = 0x08, kTab = 0x09, kCtrlL = 0x0C, kEnter = 0x0D,
                         kCtrlR = 0x12, kCtrlS = 0x13, kEsc = 0x1B;

// Scan codes of the extended keys the editor and the viewer name.
namespace scan {
inline constexpr uint8_t kShiftTab = 0x0F, kAltC = 0x2E, kF1 = 0x3B, kF10 = 0x44, kHome = 0x47,
                         kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F,
                         kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53, kShiftF1 = 0x54,
                         kShiftF3 = 0x56, kCtrlPgUp = 0x84;
}

class Keyboard {
 public:
  Keyboard(Console& console, ScreenOutput& output, Popups& popups)
      : console_(console), output_(output), popups_(popups) {}

  void SetHost(ScreenHost* host) { host_ = host; }
  void InitKeyboard();

  uint8_t ReadKeyCode();
  // As ReadKeyCode, but a click of the mouse (where the reader turned clicks on) also ends the
  // wait: Click then holds it, ExtendedKey is false and the result 0. After a key Click is empty.
  uint8_t ReadKeyOrClick();
  std::optional<PointerClick> Click;
  bool ExtendedKey = false;
  bool MonoScreen = false;
  bool InsertMode = true;
  uint8_t PromptKey = 0;

  void WriteAt(int column, int row, std::string_view text);
  void SetEditCursor();
  std::string EditLine(int column, int row, int maxLen, const std::string& initial,
                       uint8_t& lastKey);
  void PromptField(int column, int row, int maxLen, std::string_view prompt, std::string& text,
                   uint8_t& lastKey);
  // The prompt and a field of 37 cells on the bottom row, in the host's colours (a host must be
  // set); the status rows are drawn again afterwards.
  std::string AskLine(std::string_view prompt, const std::string& initial);
  // Reads keys, raised to upper case, until one of `letters` (upper case), Enter, which answers
  // `defaultLetter`, or Esc when the question can be cancelled (answering kEsc). Every other
  // plain key is ignored. Extended keys are read like plain keys when `extendedAsPlain` (the quit
  // question does not tell them apart); otherwise they go to `onExtendedKey` when one is given,
  // else are ignored.
  // A click (there only where the reader turned clicks on) goes to `onClick`; it answers
  // `defaultLetter` when onClick says so.
  uint8_t ReadAnswer(std::string_view letters, uint8_t defaultLetter, bool escCancels,
                     bool extendedAsPlain = false,
                     const std::function<void(uint8_t)>& onExtendedKey = {},
                     const std::function<bool(PointerClick)>& onClick = {});
  void ClearBottomLine();

 private:
  struct Field;
  void DrawPrompt(int column, int row, int maxLen, std::string_view prompt);
  void RedrawBottomPrompt(std::string_view prompt);
  void WriteField(const Field& field, std::string_view text);
  void DeleteAt(Field& field);
  void TypeChar(Field& field, uint8_t key);
  void MoveInField(Field& field, uint8_t scanCode);

  Console& console_;
  ScreenOutput& output_;
  Popups& popups_;
  ScreenHost* host_ = nullptr;
  Field* field_ = nullptr;  // the field being edited, for a redraw after a change of height
};

}  // namespace quire
