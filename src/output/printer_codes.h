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

inline constexpr PrinterCodeTable kHpCodes = {"\x1b(s5B", "\x1b(s0B", "\x1b(s1S", "\x1b(s0S",
                                              "\x1b&dD",  "\x1b&d@",  ""};

inline constexpr PrinterCodeTable kEpsonCodes = {std::string_view("\x1b"
                                                                  "E",
                                                                  2),
                                                 std::string_view("\x1b"
                                                                  "F",
                                                                  2),
                                                 std::string_view("\x1b"
                                                                  "4",
                                                                  2),
                                                 std::string_view("\x1b"
                                                                  "5",
                                                                  2),
                                                 std::string_view("\x1b-\x01", 3),
                                                 std::string_view("\x1b-\x00", 3),
                                                 std::string_view("\x1b"
                                                                  "C",
                                                                  2)};

constexpr const PrinterCodeTable& PrinterCodesFor(PrinterModel model) {
  return model == PrinterModel::HP ? kHpCodes : kEpsonCodes;
}

// The slot for an attribute code, or -1 for any other character.
constexpr int CodeSlot(uint8_t ch) {
  switch (ch) {
    case 0x06:
      return 0;
    case 0x05:
      return 1;
    case 0x10:
      return 2;
    case 0x11:
      return 3;
    case 0x03:
      return 4;
    case 0x04:
      return 5;
    default:
      return -1;
  }
}

// The plain stand-in for one of the eighteen replaced line-drawing characters, or 0.
constexpr char AlternativeLineChar(uint8_t ch) {
  switch (ch) {
    case 0xC4:
    case 0xCD:
      return '-';
    case 0xB3:
    case 0xBA:
      return '|';
    case 0xDA:
    case 0xBF:
    case 0xC0:
    case 0xD9:
    case 0xC9:
    case 0xBB:
    case 0xC8:
    case 0xBC:
    case 0xC3:
    case 0xB4:
    case 0xCC:
    case 0xB9:
    case 0xC5:
    case 0xCE:
      return '+';
    default:
      return 0;
  }
}

}  // namespace quire
