#include "codec/terminal_colours.h"

#include <array>

namespace quire {
namespace {

// The ANSI colour of each dark PC colour: PC orders blue, green, cyan, red; ANSI red first.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Entry 16..255 of the xterm 256-colour palette: a 6×6×6 cube, then 24 greys.
constexpr uint32_t XtermColour(int index) {
  if (index >= 232) {
    uint32_t grey = 8 + 10 * (index - 232);
    return grey << 16 | grey << 8 | grey;
  }
  constexpr std::array<uint32_t, 6> levels = {0, 95, 135, 175, 215, 255};
  int cube = index - 16;
  return levels[cube / 36] << 16 | levels[cube / 6 % 6] << 8 | levels[cube % 6];
}

constexpr int Distance(uint32_t a, uint32_t b) {
  int total = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    total += d * d;
  }
  return total;
}

// Nearest entries, leaving out 0..15, whose colours each user's terminal sets as it likes.
constexpr std::array<int, 16> MakeFullColours() {
  std::array<int, 16> nearest{};
  for (int pc = 0; pc < 16; ++pc) {
    int best = 16;
    for (int index = 17; index < 256; ++index) {
      if (Distance(XtermColour(index), kVgaPalette[pc]) <
          Distance(XtermColour(best), kVgaPalette[pc])) {
        best = index;
      }
    }
    nearest[pc] = best;
  }
  return nearest;
}

constexpr std::array<int, 16> kFullColours = MakeFullColours();

// A monochrome adapter: 00h (with its bright and blink forms) shows nothing, 70h is reverse
// video, foreground 1 is underlined, bit 3 is bright.
CellLook MonochromeLook(uint8_t attr, bool blink) {
  CellLook look;
  look.bold = (attr & 0x08) != 0;
  look.blink = blink && (attr & 0x80) != 0;
  if ((attr & 0x77) == 0) {
    look.hidden = true;
  } else if ((attr & 0x77) == 0x70) {
    look.reverse = true;
  } else if ((attr & 0x07) == 1) {
    look.underline = true;
  }
  return look;
}

// Eight colours fold a PC colour and its bright form into one (dark grey and black, light blue
// and blue, ...). Where the two meet in one cell the bright one is drawn as light grey, or as
// black against light grey, so that the text stays readable: dark grey on black shows as light
// grey on black, black on dark grey as black on light grey.
void KeepApartOnEight(int& fore, int& back) {
  if ((fore & 7) != (back & 7) || fore == back) return;
  int& bright = fore >= 8 ? fore : back;
  bright = (bright & 7) == 7 ? 0 : 7;
}

}  // namespace

int TerminalColour(int pcColour, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kFull:
      return kFullColours[pcColour & 15];
    case ColourDepth::kSixteen:
      return kAnsiOfPc[pcColour & 7] + (pcColour & 8);
    case ColourDepth::kEight:
      return kAnsiOfPc[pcColour & 7];
    case ColourDepth::kNone:
      break;
  }
  return -1;
}

CellLook LookOf(uint8_t attr, bool blink, ColourDepth depth) {
  if (depth == ColourDepth::kNone) return MonochromeLook(attr, blink);
  int fore = attr & 0x0F;
  int back = (attr >> 4) & 0x07;
  CellLook look;
  if (attr & 0x80) {
    if (blink) {
      look.blink = true;
    } else {
      back += 8;
    }
  }
  if (depth == ColourDepth::kEight) KeepApartOnEight(fore, back);
  look.fg = TerminalColour(fore, depth);
  look.bg = TerminalColour(back, depth);
  look.bold = depth == ColourDepth::kEight && fore >= 8;
  look.hidden = look.fg == look.bg;
  return look;
}

}  // namespace quire
