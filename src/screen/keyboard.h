// Keyboard and line input: single keys with extended keys told apart by a flag, the line editor
// with insert and overwrite, the prompt field, the bottom-line prompt, and three text helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/popups.h"

namespace quire {

// What the line input needs of the viewer around it: its colours and its status rows.
class ScreenHost {
 public:
  virtual uint8_t PromptColour() const = 0;
  virtual uint8_t TextColour() const = 0;
  virtual void UseNormalColour() = 0;
  virtual void DrawStatusRows() = 0;

 protected:
  ~ScreenHost() = default;
};

// A key code or character with "a" to "z" raised; every other code unchanged.
constexpr uint8_t UpperCasedKey(uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - ('a' - 'A')) : key;
}
// Copy of text with "a" to "z" raised; every other code unchanged.
std::string UpperCased(std::string_view text);
// Length of a leading "[X" tag up to its first "]" at position 4 or later (length + 1 when there
// is none); 0 when the text does not begin with "[X".
int TagLength(std::string_view text);
// The codes the editor takes as text: every character from the blank up, the code page 437
// characters beyond ASCII too ("~", "é", "£", box characters); below it are the control keys.
constexpr bool IsPrintableKey(uint8_t code) {
  return code >= 32;
}

// Scan codes of the keys the editor and the viewer name.
namespace scan {
inline constexpr uint8_t kF1 = 0x3B, kF10 = 0x44, kHome = 0x47, kUp = 0x48, kPgUp = 0x49,
                         kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51,
                         kIns = 0x52, kDel = 0x53;
}

class Keyboard {
 public:
  Keyboard(Console& console, ScreenOutput& output, Popups& popups)
      : console_(console), output_(output), popups_(popups) {}

  void SetHost(ScreenHost* host) { host_ = host; }
  void InitKeyboard();

  uint8_t ReadKeyCode();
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
  std::string AskLine(std::string_view prompt, const std::string& initial);
  void ClearBottomLine();

 private:
  struct Field;
  void WriteField(const Field& field, std::string_view text);
  void DeleteAt(Field& field);
  void TypeChar(Field& field, uint8_t key);
  void MoveInField(Field& field, uint8_t scanCode);

  Console& console_;
  ScreenOutput& output_;
  Popups& popups_;
  ScreenHost* host_ = nullptr;
};

}  // namespace quire
