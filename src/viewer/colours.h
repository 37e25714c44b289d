// The colour schemes: 19 sets of text, bold, italic, underline and bar colours, scheme 1 taken
// from the document's own colours.
#pragma once

#include <array>
#include <cstdint>

#include "document/document.h"

namespace quire {

struct ColourScheme {
  uint8_t TextColour = 0x07;
  uint8_t BoldColour = 0x0E;
  uint8_t ItalicColour = 0x0A;
  uint8_t UnderlineColour = 0x0F;
  uint8_t BarColour = 0x70;
};

inline constexpr int kLastScheme = 18;

// The scheme for number n (above 18 counts as 18) on a colour or monochrome display.
ColourScheme SchemeFor(int n, const Document& document, bool colourDisplay);

}  // namespace quire
