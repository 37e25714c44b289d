// The book document: header facts passed on from the image, lines from its decoder.
#include "document/book_document.h"

#include "platform/place_store.h"

namespace quire {

OwnColourSet BookDocument::OwnColours() const {
  return {image_.OwnColours(OwnColour::Bar), image_.OwnColours(OwnColour::Text),
          image_.OwnColours(OwnColour::Bold), image_.OwnColours(OwnColour::Italic),
          image_.OwnColours(OwnColour::Underline)};
}

bool BookDocument::IndexTo(LineNumber line, const IndexStop&) {
  return line <= LineCount();
}

uint64_t BookDocument::LineOffset(LineNumber line) {
  const size_t start = decoder_.LineStart(static_cast<uint16_t>(line));
  return kTextBlockSize * static_cast<uint64_t>(decoder_.CurrentBlockNumber() - 1) + start;
}

uint64_t BookDocument::KnownBytes() const {
  return 2 * uint64_t{kTextBlockSize};
}

// A number outside the book's lines is no line of it: none is taken for another by a cut to
// 16 bits.
DecodedLine BookDocument::LineText(LineNumber line, bool keepCodes) {
  if (line < 1 || line > LineCount()) return {};
  return decoder_.LineText(static_cast<uint16_t>(line), keepCodes);
}

std::optional<uint64_t> BookDocument::PlaceKey() const {
  if (!placeKey_) placeKey_ = ImageDigest(image_.Bytes());
  return placeKey_;
}

}  // namespace quire
