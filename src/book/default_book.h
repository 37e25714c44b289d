// The book compiled into the viewer: the image that quire-book makes from books/manual.qb at
// build time (library quire_default_book).
#pragma once

#include <cstdint>
#include <span>

#include "book/viewer_mark.h"

namespace quire {

std::span<const uint8_t> DefaultBookImage();

}  // namespace quire
