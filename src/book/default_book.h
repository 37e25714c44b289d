// The book compiled into the viewer: the image that quire-book makes from books/manual.qb at
// build time (library quire_default_book).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace quire {

// The bytes that stand right before the default book in the viewer's executable, by which
// quire-book knows a viewer: the mark followed by a sound image.
inline constexpr std::string_view kViewerMark = "Quire viewer; its default book follows:";

constexpr std::array<char, kViewerMark.size()> ViewerMarkBytes() {
  std::array<char, kViewerMark.size()> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = kViewerMark[i];
  return bytes;
}

std::span<const uint8_t> DefaultBookImage();

}  // namespace quire
