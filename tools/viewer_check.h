// Whether a program is a Quire viewer that a book can be attached to.
#pragma once

#include <cstdint>
#include <span>

namespace quire::tools {

// True when the bytes hold the viewer mark followed by a sound book image (the default book
// that every viewer carries).
bool IsQuireViewer(std::span<const uint8_t> program);

}  // namespace quire::tools
