// Whether a program is a Quire viewer that a book can be attached to.
#pragma once

#include <cstdint>
#include <span>

namespace quire::authoring {

// True for quire (the viewer mark followed by a sound book image, its default book) and for
// quire-viewer (the text it prints when it is run without a book; see book/viewer_mark.h).
bool IsQuireViewer(std::span<const uint8_t> program);

}  // namespace quire::authoring
