// How a PC attribute byte looks on a given terminal: the 16 PC colours mapped to the terminal's
// colours (nearest VGA palette entries on 256 colours, the ANSI colours on 16, bright
// foregrounds as bold on 8), or a monochrome adapter's rendering on a terminal without colours.
#pragma once

#include <cstdint>

namespace quire {

enum class ColourDepth { kNone, kEight, kSixteen, kFull };

struct CellLook {
  int fg = -1;  // terminal colour numbers; -1 without colours
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool hidden = false;  // nothing of the character can be seen: it may be drawn as a blank
  bool operator==(const CellLook&) const = default;
};

// The terminal colour that stands for PC colour 0..15 (on 8 colours: for its dark form).
int TerminalColour(int pcColour, ColourDepth depth);

// attr: the attribute byte; blink: bit 7 blinks (else it brightens the background).
CellLook LookOf(uint8_t attr, bool blink, ColourDepth depth);

}  // namespace quire
