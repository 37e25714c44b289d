#include "tools/viewer_check.h"

#include <algorithm>
#include <functional>
#include <string>

#include "book/book_image.h"
#include "book/default_book.h"

namespace quire::authoring {

namespace {

// quire: the mark followed by a sound image, its default book.
bool CarriesDefaultBook(std::span<const uint8_t> program) {
  const std::boyer_moore_horspool_searcher mark(kViewerMark.begin(), kViewerMark.end());
  for (auto at = program.begin();;) {
    at = std::search(at, program.end(), mark);
    if (at == program.end()) return false;
    at += static_cast<std::ptrdiff_t>(kViewerMark.size());
    if (static_cast<size_t>(program.end() - at) >= kImageSize &&
        !ValidateImage(std::span<const uint8_t>(at, kImageSize))) {
      return true;
    }
  }
}

// quire-viewer: the text it prints when it is run without a book.
bool SaysNoBookAttached(std::span<const uint8_t> program) {
  static constexpr auto kReversed = NoBookAttachedReversed();
  const std::string text(kReversed.rbegin(), kReversed.rend());
  return std::search(program.begin(), program.end(),
                     std::boyer_moore_horspool_searcher(text.begin(), text.end())) != program.end();
}

}  // namespace

bool IsQuireViewer(std::span<const uint8_t> program) {
  return CarriesDefaultBook(program) || SaysNoBookAttached(program);
}

}  // namespace quire::authoring
