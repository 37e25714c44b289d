// Read access to the header fields of a book image, and the in-memory changes the viewer makes.
// Every accessor stays inside the image whatever the bytes say: string lengths are cut to their
// slot, and an index outside its array is refused with std::out_of_range.
#include "book/book_image.h"

#include <algorithm>
#include <stdexcept>

namespace quire {

namespace {

// Fields are decoded from the bytes on each call, so a change made by a setter shows in the next
// read. The constructor fixes the image size, and on that rest the fixed offsets used by Byte,
// Word and Str; indexed accessors go through CheckIndex before they compute an offset. Counts and
// line offsets are returned as stored, without being compared with the arrays they describe.
constexpr size_t kHeaderStart = 2 * kTextBlockSize;
// One length byte and 40 characters; menu headings and section titles share this size.
constexpr size_t kTitleSlot = 41;
constexpr size_t kInfoSlot = 59;

// The index is tested while still signed, so 0 and negative values are refused before the cast to
// size_t could turn them into huge offsets.
void CheckIndex(int i, int last, const char* field) {
  if (i < 1 || i > last) {
    throw std::out_of_range(std::string(field) + " index " + std::to_string(i) + " outside 1.." +
                            std::to_string(last));
  }
}

}  // namespace

// Only the size is tested here, not what the fields hold.
BookImage::BookImage(ImageBytes image) : bytes_(std::move(image)) {
  if (bytes_.size() != kImageSize) {
    throw std::invalid_argument("book image is " + std::to_string(bytes_.size()) +
                                " bytes, not 165984");
  }
}

uint8_t BookImage::Byte(size_t offset) const {
  return bytes_[kHeaderStart + offset];
}

// Low byte first: 10h 27h reads as 2710h, which is 10,000.
uint16_t BookImage::Word(size_t offset) const {
  return static_cast<uint16_t>(Byte(offset) | (Byte(offset + 1) << 8));
}

// A title whose length byte says 200 yields 30 characters, so a bad length cannot pull in the
// fields behind the slot.
std::string BookImage::Str(size_t offset, size_t maxLength) const {
  const size_t length = std::min<size_t>(Byte(offset), maxLength);
  const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(kHeaderStart + offset + 1);
  return std::string(first, first + static_cast<std::ptrdiff_t>(length));
}

uint8_t BookImage::Margin() const {
  return Byte(header::kMargin);
}
uint8_t BookImage::SchemeNumber() const {
  return Byte(header::kSchemeNumber);
}
void BookImage::SetSchemeNumber(uint8_t scheme) {
  bytes_[kHeaderStart + header::kSchemeNumber] = scheme;
}
uint8_t BookImage::OwnColours(OwnColour slot) const {
  return Byte(header::kOwnColours + static_cast<size_t>(slot));
}
uint8_t BookImage::MenuColour() const {
  return Byte(header::kMenuColour);
}
uint8_t BookImage::MenuHighlight() const {
  return Byte(header::kMenuHighlight);
}
std::string BookImage::BookTitle() const {
  return Str(header::kBookTitle, 30);
}
// Returned as stored and possibly above 3, in which case a loop up to it would make MenuHeadings
// throw.
uint8_t BookImage::HeadingCount() const {
  return Byte(header::kHeadingCount);
}

std::string BookImage::MenuHeadings(int i) const {
  CheckIndex(i, kMaxHeadings, "MenuHeadings");
  return Str(header::kMenuHeadings + kTitleSlot * static_cast<size_t>(i - 1), 40);
}

uint8_t BookImage::MenuStyle() const {
  return Byte(header::kMenuStyle);
}
void BookImage::SetMenuStyle(uint8_t style) {
  bytes_[kHeaderStart + header::kMenuStyle] = style;
}
uint8_t BookImage::SectionCount() const {
  return Byte(header::kSectionCount);
}

std::string BookImage::SectionTitles(int i) const {
  CheckIndex(i, kMaxSections, "SectionTitles");
  return Str(header::kSectionTitles + kTitleSlot * static_cast<size_t>(i - 1), 40);
}

// Bytes of a longer old title stay in the slot behind the new one, hidden by the length byte.
// SectionCount is not changed.
void BookImage::SetSectionTitle(int i, const std::string& title) {
  CheckIndex(i, kMaxSections, "SectionTitles");
  const size_t slot =
      kHeaderStart + header::kSectionTitles + kTitleSlot * static_cast<size_t>(i - 1);
  const size_t length = std::min<size_t>(title.size(), 40);
  bytes_[slot] = static_cast<uint8_t>(length);
  std::copy_n(title.begin(), length, bytes_.begin() + static_cast<std::ptrdiff_t>(slot + 1));
}

// The array has seven entries, though TextBlock accepts only blocks 1 and 2.
uint16_t BookImage::BlockLastLine(int block) const {
  CheckIndex(block, 7, "BlockLastLine");
  return Word(header::kBlockLastLine + 2 * static_cast<size_t>(block - 1));
}

uint16_t BookImage::LineCount() const {
  return Word(header::kLineCount);
}

uint16_t BookImage::LineOffsets(int line) const {
  CheckIndex(line, kMaxLines, "LineOffsets");
  return Word(header::kLineCount + 2 * static_cast<size_t>(line));
}

uint8_t BookImage::StartCount() const {
  return Byte(header::kStartCount);
}

// StartCount is one byte, so the array begins right behind it: index 1 gives 36079 - 1 + 2 =
// 36080.
uint16_t BookImage::SectionStarts(int i) const {
  CheckIndex(i, kMaxStarts, "SectionStarts");
  return Word(header::kStartCount - 1 + 2 * static_cast<size_t>(i));
}

bool BookImage::Compressed() const {
  return Byte(header::kCompressed) != 0;
}
uint8_t BookImage::InfoCount() const {
  return Byte(header::kInfoCount);
}

std::string BookImage::InfoLines(int i) const {
  CheckIndex(i, kMaxInfoLines, "InfoLines");
  return Str(header::kInfoLines + kInfoSlot * static_cast<size_t>(i - 1), 58);
}

uint8_t BookImage::PrintPermission() const {
  return Byte(header::kPrintPermission);
}
uint8_t BookImage::PageBreakChar() const {
  return Byte(header::kPageBreakChar);
}
bool BookImage::HasBackdrop() const {
  return Byte(header::kHasBackdrop) != 0;
}
uint8_t BookImage::BackdropLines() const {
  return Byte(header::kBackdropLines);
}
// All four bytes must match; a partial mark reads as code page 437. The mark ends exactly at the
// end of the image, so the comparison stays inside it.
bool BookImage::IsUtf8() const {
  const auto mark =
      bytes_.begin() + static_cast<std::ptrdiff_t>(kHeaderStart + header::kEncodingMark);
  return std::equal(kUtf8Mark.begin(), kUtf8Mark.end(), mark);
}

// A view into this image's own bytes, not a copy: it must not be used after the image is gone.
// Block 2 begins at byte 64,512.
std::span<const uint8_t> BookImage::TextBlock(int block) const {
  CheckIndex(block, 2, "TextBlock");
  return std::span<const uint8_t>(bytes_).subspan(kTextBlockSize * static_cast<size_t>(block - 1),
                                                  kTextBlockSize);
}

}  // namespace quire
