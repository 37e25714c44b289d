// The lines of a book taken as books of their own (volumes): whether lines [first, end) fit in
// one is found from running sums of what the limits count, not by building it. Each text line is
// encoded once, when a question first reaches it, and kept, so that the volumes are built from
// the stored bytes without encoding them again.
#pragma once

#include <cstddef>
#include <vector>

#include "book/book_builder.h"
#include "book/line_compressor.h"

namespace quire {

class VolumeFit {
 public:
  explicit VolumeFit(const BookBuilder& all);

  size_t LineCount() const { return stored_.LineCount(); }
  // Whether all.Volume(first, end, "").Build() builds, for first < end; it throws
  // std::invalid_argument when that Build would.
  bool Fits(size_t first, size_t end);
  // The book, its lines stored as far as a question has reached: it builds the same images as
  // the book, and so do its volumes.
  const BookBuilder& Stored() const { return stored_; }

 private:
  bool LimitsHold(size_t first, size_t end);
  bool TextFits(size_t first, size_t end) const;
  void EncodeTo(size_t end);

  BookBuilder stored_;
  BookBuilder probe_;  // the settings of the book without its title, for a volume's sections
  LineCompressor compressor_;
  std::vector<size_t> sums_;          // sums_[i]: the bytes lines [0, i) take stored, 0Dh each
  std::vector<size_t> backdropSums_;  // the same of the backdrop lines
};

}  // namespace quire
