/*
 * Turns Windows-1252 bytes into code points and judges whether a text is in that encoding. The
 * judgement needs at least one high byte, and then either of two scans can veto it: one for
 * frame-like runs, one for non-letters inside words. No state is kept between calls.
 */
#include "codec/windows1252.h"

#include <algorithm>
#include <array>

namespace quire {
namespace {

constexpr char32_t kUndefined = 0xFFFD;

// 80h-9Fh; from A0h on the bytes are Latin-1, their own code points.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC,     kUndefined, 0x201A, 0x0192, 0x201E, 0x2026,     0x2020, 0x2021,
    0x02C6,     0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,
    kUndefined, 0x2018,     0x2019, 0x201C, 0x201D, 0x2022,     0x2013, 0x2014,
    0x02DC,     0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178};

bool IsAsciiLetter(uint8_t byte) {
  // Setting bit 20h folds A-Z onto a-z; bytes from 80h keep their top bit, so they never match.
  return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
}

bool IsWindows1252Letter(uint8_t byte) {
  switch (byte) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
      return true;
    default:
      return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
  }
}

bool IsLineDrawing437(uint8_t byte) {
  // C0h-DFh are also Windows-1252 letters, so one such byte proves nothing; only a run counts.
  return byte >= 0xB0 && byte <= 0xDF;
}

bool HasLineDrawingRun437(std::string_view text) {
  size_t run = 0;
  for (const char c : text) {
    run = IsLineDrawing437(static_cast<uint8_t>(c)) ? run + 1 : 0;
    if (run >= 3) return true;
  }
  return false;
}

// True when every run of high bytes with an ASCII letter on both sides is made of letters.
bool LettersBetweenLetters(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (static_cast<uint8_t>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && static_cast<uint8_t>(text[end]) >= 0x80)
      ++end;
    // A run at either end of the text has no letter on one side, so it is not checked.
    const bool betweenLetters = i > 0 && IsAsciiLetter(static_cast<uint8_t>(text[i - 1])) &&
                                end < text.size() && IsAsciiLetter(static_cast<uint8_t>(text[end]));
    for (size_t j = i; betweenLetters && j < end; ++j) {
      // M 81h "ller" fails here, since 81h is no letter; with FCh it passes.
      if (!IsWindows1252Letter(static_cast<uint8_t>(text[j]))) return false;
    }
    i = end;
  }
  return true;
}

}  // namespace

char32_t Windows1252Glyph(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

bool ReadsAsWindows1252(std::string_view text) {
  const bool high =
      std::any_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
  // Pure ASCII gives false.
  return high && !HasLineDrawingRun437(text) && LettersBetweenLetters(text);
}

}  // namespace quire
