// The book image: two text blocks of 64,512 bytes and a header block of 36,960 bytes, in that
// order, 165,984 bytes in all. Header words are little-endian, arrays 1-based, strings stored as a
// length byte followed by their slot. The viewer changes only SchemeNumber, MenuStyle and the
// section titles, and only in memory.
//
// The last four bytes of the header block say how the text is encoded: zero in a book of code
// page 437 characters, the mark 'U' '8' 01h 00h in a book of UTF-8 text. In a UTF-8 book every
// text line that holds a byte of 80h or more is a literal line (its bytes are never fragment
// codes), the page-break character is ASCII, and pictures still draw code page 437 characters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/image_bytes.h"
#include "codec/line_codes.h"
#include "codec/text_encoding.h"

namespace quire {

inline constexpr size_t kTextBlockSize = 64512;
inline constexpr size_t kHeaderBlockSize = 36960;
inline constexpr size_t kImageSize = 2 * kTextBlockSize + kHeaderBlockSize;  // 165,984
inline constexpr int kMaxLines = 16800;
inline constexpr int kMaxSections = 56;
inline constexpr int kMaxStarts = 140;
inline constexpr int kMaxInfoLines = 10;
inline constexpr int kMaxHeadings = 3;

// The last four bytes of the header block in a UTF-8 book.
inline constexpr std::array<uint8_t, 4> kUtf8Mark = {'U', '8', 0x01, 0x00};

// Offsets of the header fields from the start of the header block.
namespace header {
inline constexpr size_t kMargin = 1, kSchemeNumber = 2, kOwnColours = 3, kMenuColour = 8,
                        kMenuHighlight = 9, kBookTitle = 10, kHeadingCount = 41, kMenuHeadings = 42,
                        kMenuStyle = 165, kSectionCount = 166, kSectionTitles = 167,
                        kBlockLastLine = 2463, kLineCount = 2477, kLineOffsets = 2479,
                        kStartCount = 36079, kSectionStarts = 36080, kCompressed = 36360,
                        kInfoCount = 36361, kInfoLines = 36362, kPrintPermission = 36952,
                        kPageBreakChar = 36953, kHasBackdrop = 36954, kBackdropLines = 36955,
                        kEncodingMark = 36956;
}

// Slots of OwnColours, in header order.
enum class OwnColour { Bar = 0, Text = 1, Bold = 2, Italic = 3, Underline = 4 };

class BookImage {
 public:
  // Takes the raw image bytes; they must be kImageSize long, else std::invalid_argument
  // (ValidateImage first for outside data). The indexed accessors below throw std::out_of_range
  // for an index outside their array; string lengths are cut to their slot.
  explicit BookImage(ImageBytes image);

  uint8_t Margin() const;
  uint8_t SchemeNumber() const;
  void SetSchemeNumber(uint8_t scheme);
  uint8_t OwnColours(OwnColour slot) const;
  uint8_t MenuColour() const;
  uint8_t MenuHighlight() const;
  std::string BookTitle() const;
  uint8_t HeadingCount() const;
  std::string MenuHeadings(int i) const;  // 1 to 3
  uint8_t MenuStyle() const;
  void SetMenuStyle(uint8_t style);
  uint8_t SectionCount() const;
  std::string SectionTitles(int i) const;                 // 1 to 56
  void SetSectionTitle(int i, const std::string& title);  // cut to 40 characters
  uint16_t BlockLastLine(int block) const;                // 1 to 7
  uint16_t LineCount() const;
  uint16_t LineOffsets(int line) const;  // 1 to 16,800
  uint8_t StartCount() const;
  uint16_t SectionStarts(int i) const;  // 1 to 140
  bool Compressed() const;
  uint8_t InfoCount() const;
  std::string InfoLines(int i) const;  // 1 to 10
  uint8_t PrintPermission() const;
  uint8_t PageBreakChar() const;
  bool HasBackdrop() const;
  uint8_t BackdropLines() const;
  // True when the header block ends in the UTF-8 mark: the text is UTF-8, not code page 437.
  bool IsUtf8() const;
  TextEncoding Encoding() const { return IsUtf8() ? TextEncoding::Utf8 : TextEncoding::Cp437; }

  // Text block 1 or 2.
  std::span<const uint8_t> TextBlock(int block) const;
  std::span<const uint8_t> Bytes() const { return bytes_; }
  // The image's memory as the region that the swap sets aside while a program runs and copies
  // back afterwards; nothing else writes through it.
  std::span<uint8_t> SwapRegion() { return bytes_; }

 private:
  uint8_t Byte(size_t offset) const;
  uint16_t Word(size_t offset) const;
  std::string Str(size_t offset, size_t maxLength) const;

  ImageBytes bytes_;
};

// Checks every limit of the layout that the viewer relies on; the text of the first fault, in the
// form "LineOffsets[812] = 64530 lies outside text block 1", or nothing for a sound image.
std::optional<std::string> ValidateImage(std::span<const uint8_t> image);

}  // namespace quire
