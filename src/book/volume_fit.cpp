#include "book/volume_fit.h"

#include <algorithm>

namespace quire {

VolumeFit::VolumeFit(const BookBuilder& all) : stored_(all), compressor_(all.settings_.pageBreak) {
  probe_.settings_ = all.settings_;
  probe_.settings_.title.clear();
  sums_.push_back(0);
  backdropSums_.push_back(0);
  for (BookBuilder::SourceLine& line : stored_.settings_.backdrop) {
    line = {false, stored_.Stored(line, compressor_)};
    backdropSums_.push_back(backdropSums_.back() + line.bytes.size() + 1);
  }
}

bool VolumeFit::Fits(size_t first, size_t end) {
  if (!LimitsHold(first, end)) return false;
  EncodeTo(end);
  return TextFits(first, end);
}

// The counts are compared before the volume's sections are taken, which may be many; then the
// builder's own checks run on them, in the order Build runs them.
bool VolumeFit::LimitsHold(size_t first, size_t end) {
  const auto [from, to] = stored_.SectionRange(first, end);
  if (end - first + backdropSums_.size() - 1 > static_cast<size_t>(kMaxLines) ||
      to - from > static_cast<size_t>(kMaxSections)) {
    return false;
  }
  probe_.TakeSections(stored_, first, end);
  try {
    probe_.CheckLimits(end - first);
    return true;
  } catch (const BookLimitError&) {
    return false;
  }
}

// Lines go into block 1 while they fit, then the rest and the backdrop lines into block 2; when
// the volume's lines all fit in block 1, its backdrop lines go on there while they fit.
bool VolumeFit::TextFits(size_t first, size_t end) const {
  const size_t base = sums_[first];
  const auto block1End = std::upper_bound(sums_.begin() + static_cast<std::ptrdiff_t>(first),
                                          sums_.begin() + static_cast<std::ptrdiff_t>(end) + 1,
                                          base + kTextBlockSize) -
                         1;
  const size_t backdrop = backdropSums_.back();
  if (block1End != sums_.begin() + static_cast<std::ptrdiff_t>(end))
    return sums_[end] - *block1End + backdrop <= kTextBlockSize;
  const size_t room = kTextBlockSize - (sums_[end] - base);
  const size_t inBlock1 = *(std::upper_bound(backdropSums_.begin(), backdropSums_.end(), room) - 1);
  return backdrop - inBlock1 <= kTextBlockSize;
}

void VolumeFit::EncodeTo(size_t end) {
  for (size_t i = sums_.size() - 1; i < end; ++i) {
    BookBuilder::SourceLine& line = stored_.lines_[i];
    line = {false, stored_.Stored(line, compressor_)};
    sums_.push_back(sums_.back() + line.bytes.size() + 1);
  }
}

}  // namespace quire
