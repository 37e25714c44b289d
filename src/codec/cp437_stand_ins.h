// UTF-8 text folded to code page 437 for devices that know nothing else (the printers): each
// cluster as its composed character's code page 437 form, a few punctuation marks as their ASCII
// look-alikes, and anything else as "?" per column.
#pragma once

#include <string>
#include <string_view>

namespace quire {

// The code page 437 stand-ins of a UTF-8 text. Bytes below 80h, and bytes that are not UTF-8
// (shown as their code page 437 glyphs), stay as they are; marks with nothing to stand on go.
std::string Cp437StandIns(std::string_view text);

}  // namespace quire
