// The set document: the volumes' lines and headings numbered on across the set.
#include "document/volume_set_document.h"

#include <algorithm>

#include "platform/place_store.h"

namespace quire {

VolumeSetDocument::VolumeSetDocument(const std::vector<SetVolume>& volumes) {
  std::vector<uint8_t> levels;
  for (const SetVolume& volume : volumes) {
    volumes_.push_back(std::make_unique<BookDocument>(*volume.image));
    before_.push_back(lineCount_);
    for (const RecordHeading& heading : volume.record->headings) {
      titles_.push_back(heading.title);
      starts_.push_back(lineCount_ + heading.line);
      levels.push_back(heading.level);
    }
    lineCount_ += volume.image->LineCount();
  }
  tree_ = HeadingTree(levels);
  const std::string title = First().BookTitle();
  title_ = volumes.front().record->set != 0 ? SetTitle(title, volumes.size()) : title;
}

VolumeSetDocument::Place VolumeSetDocument::Locate(LineNumber line) const {
  const auto after = std::lower_bound(before_.begin() + 1, before_.end(), line);
  const size_t volume = static_cast<size_t>(after - before_.begin()) - 1;
  return {volume, line - before_[volume]};
}

uint64_t VolumeSetDocument::LineOffset(LineNumber line) {
  const Place place = Locate(line);
  return kImageSize * static_cast<uint64_t>(place.volume) +
         volumes_[place.volume]->LineOffset(place.line);
}

DecodedLine VolumeSetDocument::LineText(LineNumber line, bool keepCodes) {
  // Locate gives a volume even for lines outside the set, so they are turned away here.
  if (line < 1 || line > lineCount_) return {};
  const Place place = Locate(line);
  return volumes_[place.volume]->LineText(place.line, keepCodes);
}

std::optional<uint64_t> VolumeSetDocument::PlaceKey() const {
  if (volumes_.size() == 1) return First().PlaceKey();
  if (!placeKey_) {
    std::vector<uint8_t> digests;
    for (const std::unique_ptr<BookDocument>& volume : volumes_) {
      const uint64_t digest = *volume->PlaceKey();
      // Each digest goes in low byte first, whatever the machine's byte order, and the volumes'
      // order counts too.
      for (int shift = 0; shift < 64; shift += 8)
        digests.push_back(static_cast<uint8_t>(digest >> shift));
    }
    placeKey_ = ImageDigest(digests);
  }
  return placeKey_;
}

}  // namespace quire
