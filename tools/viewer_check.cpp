#include "tools/viewer_check.h"

#include <algorithm>
#include <functional>

#include "book/book_image.h"
#include "book/default_book.h"

namespace quire::tools {

bool IsQuireViewer(std::span<const uint8_t> program) {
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

}  // namespace quire::tools
