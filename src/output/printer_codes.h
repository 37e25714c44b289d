// The fixed printer tables: the seven command slots of an HP laser (PCL) and an Epson dot-matrix
// (ESC/P) printer, and the plain stand-ins for the line-drawing characters of code page 437.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quire {

enum class PrinterModel { HP, Epson };

// Slots 0 to 5: bold on and off, italic on and off, underline on and off; slot 6: the page
// length command, followed by one byte holding the length when it is not empty.
using PrinterCodeTable = std::array<std::string_view, 7>;

// No page-length command for HP.
inline constexpr PrinterCodeTable kHpCodes = {"\x1b(s5B", "\x1b(s0B", "\x1b(s1S", "\x1b(s0S",
                                              "\x1b&dD",  "\x1b&d@",  ""};

// ESC "E", ESC "F", ESC "4", ESC "5", ESC "-" 1, ESC "-" 0, ESC "C".
inline constexpr PrinterCodeTable kEpsonCodes = {"\x1b\x45",
                                                 "\x1b\x46",
                                                 "\x1b\x34",
                                                 "\x1b\x35",
                                                 std::string_view("\x1b\x2d\x01", 3),
                                                 std::string_view("\x1b\x2d\x00", 3),
                                                 "\x1b\x43"};

constexpr const PrinterCodeTable& PrinterCodesFor(PrinterModel model) {
  return model == PrinterModel::HP ? kHpCodes : kEpsonCodes;
}

// The attribute codes in slot order: bold, italic, underline, each on then off.
inline constexpr std::array<uint8_t, 6> kSlotCodes = {0x06, 0x05, 0x10, 0x11, 0x03, 0x04};

// The slot for an attribute code, or -1 for any other character.
constexpr int CodeSlot(uint8_t ch) {
  for (size_t slot = 0; slot < kSlotCodes.size(); ++slot) {
    if (kSlotCodes[slot] == ch) return static_cast<int>(slot);
  }
  return -1;
}

// The eighteen replaced line-drawing characters: ─ ═; │ ║; the single and double corners, the
// side pieces and the crossings. Every other piece is sent as it is.
inline constexpr std::string_view kDashLines = "\xC4\xCD";
inline constexpr std::string_view kBarLines = "\xB3\xBA";
inline constexpr std::string_view kCrossLines =
    "\xDA\xBF\xC0\xD9\xC9\xBB\xC8\xBC\xC3\xB4\xCC\xB9\xC5\xCE";

// The plain stand-in for a replaced line-drawing character, or 0.
constexpr char AlternativeLineChar(uint8_t ch) {
  const char c = static_cast<char>(ch);
  if (kDashLines.find(c) != std::string_view::npos) return '-';
  if (kBarLines.find(c) != std::string_view::npos) return '|';
  if (kCrossLines.find(c) != std::string_view::npos) return '+';
  return 0;
}

}  // namespace quire
