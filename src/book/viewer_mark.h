// How quire-book knows a program that it can attach books to. quire, the general reader, carries
// kViewerMark right before its default book, and is a viewer when a sound image follows the
// mark. quire-viewer has no default book: it prints kNoBookAttached when it is run without a
// book, and is known by that text. The generator looks for the text through its reversed copy,
// so that its own executable, which holds this header too, never holds the text itself.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace quire {

inline constexpr std::string_view kViewerMark = "Quire viewer; its default book follows:";

constexpr std::array<char, kViewerMark.size()> ViewerMarkBytes() {
  std::array<char, kViewerMark.size()> bytes{};
  std::copy(kViewerMark.begin(), kViewerMark.end(), bytes.begin());
  return bytes;
}

inline constexpr std::string_view kNoBookAttached =
    "no book is attached to this viewer; quire-book attaches books to it";

constexpr std::array<char, kNoBookAttached.size()> NoBookAttachedReversed() {
  std::array<char, kNoBookAttached.size()> bytes{};
  std::reverse_copy(kNoBookAttached.begin(), kNoBookAttached.end(), bytes.begin());
  return bytes;
}

}  // namespace quire
