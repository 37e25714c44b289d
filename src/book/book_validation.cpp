// Validation of a book image from outside the program: every count within its array, every
// string within its slot, every line's offset and closing 0Dh inside its text block, the section
// starts ascending inside the book. A sound image can then be read by the viewer without any
// further check; the first fault found is reported by field name and value. The message of a
// check is put together only when that check fails. SchemeNumber has no limit: a number above
// the last scheme selects the last scheme. The encoding mark is zero or the UTF-8 mark, and a
// UTF-8 book's page-break character is ASCII, so that it never marks a byte of a character.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <tuple>

#include "book/book_image.h"

namespace quire {

namespace {

constexpr size_t kHeaderStart = 2 * kTextBlockSize;
constexpr uint8_t kLineEnd = 0x0D;

class Validator {
 public:
  explicit Validator(std::span<const uint8_t> image) : image_(image) {}

  std::optional<std::string> Run() {
    if (image_.size() != kImageSize) {
      return "image is " + std::to_string(image_.size()) + " bytes, not 165984";
    }
    if (auto fault = CheckEncoding()) return fault;
    if (auto fault = CheckCounts()) return fault;
    if (auto fault = CheckStrings()) return fault;
    if (auto fault = CheckLines()) return fault;
    return CheckSectionStarts();
  }

 private:
  uint8_t Byte(size_t offset) const { return image_[kHeaderStart + offset]; }
  uint16_t Word(size_t offset) const {
    return static_cast<uint16_t>(Byte(offset) | (Byte(offset + 1) << 8));
  }

  static std::string Exceeds(const std::string& field, int value, int limit) {
    return field + " = " + std::to_string(value) + " exceeds " + std::to_string(limit);
  }

  std::optional<std::string> CheckEncoding() const {
    const auto mark = image_.subspan(kHeaderStart + header::kEncodingMark, kUtf8Mark.size());
    const bool zero = std::all_of(mark.begin(), mark.end(), [](uint8_t b) { return b == 0; });
    const bool utf8 = std::equal(mark.begin(), mark.end(), kUtf8Mark.begin());
    if (!zero && !utf8) {
      std::string shown;
      for (const uint8_t b : mark)
        shown += Hex(b) + " ";
      return "encoding mark " + shown + "is neither zero nor the UTF-8 mark 55 38 01 00";
    }
    if (utf8 && Byte(header::kPageBreakChar) >= 0x80) {
      return "PageBreakChar = " + Hex(Byte(header::kPageBreakChar)) +
             "h is not ASCII in a UTF-8 book";
    }
    return std::nullopt;
  }

  static std::string Hex(uint8_t b) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[b >> 4], kDigits[b & 0xF]};
  }

  std::optional<std::string> CheckCounts() const {
    const std::array<std::tuple<const char*, size_t, int>, 4> counts = {{
        {"HeadingCount", header::kHeadingCount, kMaxHeadings},
        {"SectionCount", header::kSectionCount, kMaxSections},
        {"StartCount", header::kStartCount, kMaxStarts},
        {"InfoCount", header::kInfoCount, kMaxInfoLines},
    }};
    for (const auto& [name, offset, limit] : counts) {
      if (Byte(offset) > limit) return Exceeds(name, Byte(offset), limit);
    }
    if (TotalLines() > kMaxLines) {
      return Exceeds("LineCount + BackdropLines", TotalLines(), kMaxLines);
    }
    if (Word(header::kBlockLastLine) < 1) return "BlockLastLine[1] = 0 is below 1";
    return std::nullopt;
  }

  std::optional<std::string> CheckString(const std::string& field, size_t offset,
                                         int maxLength) const {
    if (Byte(offset) > maxLength) {
      return field + " length " + std::to_string(Byte(offset)) + " exceeds " +
             std::to_string(maxLength);
    }
    return std::nullopt;
  }

  std::optional<std::string> CheckStrings() const {
    if (auto fault = CheckString("BookTitle", header::kBookTitle, 30)) return fault;
    for (int i = 1; i <= Byte(header::kHeadingCount); ++i) {
      const size_t offset = header::kMenuHeadings + 41 * static_cast<size_t>(i - 1);
      if (auto fault = CheckString(Indexed("MenuHeadings", i), offset, 40)) return fault;
    }
    for (int i = 1; i <= Byte(header::kSectionCount); ++i) {
      const size_t offset = header::kSectionTitles + 41 * static_cast<size_t>(i - 1);
      if (auto fault = CheckString(Indexed("SectionTitles", i), offset, 40)) return fault;
    }
    for (int i = 1; i <= Byte(header::kInfoCount); ++i) {
      const size_t offset = header::kInfoLines + 59 * static_cast<size_t>(i - 1);
      if (auto fault = CheckString(Indexed("InfoLines", i), offset, 58)) return fault;
    }
    return std::nullopt;
  }

  // Every line of the book and of the backdrop lies whole inside the block that holds it.
  std::optional<std::string> CheckLines() const {
    std::array<size_t, 2> lastLineEnd{};  // one past the last 0Dh of each block, 0 when none
    for (size_t block = 0; block < 2; ++block) {
      // memrchr: the blanks after a block's last line are passed over many bytes a step.
      const uint8_t* text = image_.data() + block * kTextBlockSize;
      const void* last = ::memrchr(text, kLineEnd, kTextBlockSize);
      lastLineEnd[block] = last ? static_cast<const uint8_t*>(last) - text + 1 : 0;
    }
    const int blockLastLine = Word(header::kBlockLastLine);
    for (int line = 1; line <= TotalLines(); ++line) {
      const int block = line <= blockLastLine ? 1 : 2;
      const uint16_t offset = Word(header::kLineCount + 2 * static_cast<size_t>(line));
      auto fault = [&](const char* what) {
        return Indexed("LineOffsets", line) + " = " + std::to_string(offset) + what +
               " text block " + std::to_string(block);
      };
      if (offset >= kTextBlockSize) return fault(" lies outside");
      if (offset >= lastLineEnd[static_cast<size_t>(block - 1)]) {
        return fault(": no 0Dh ends the line inside");
      }
    }
    return std::nullopt;
  }

  // The menu goes by SectionCount and the section keys by StartCount; both read SectionStarts.
  std::optional<std::string> CheckSectionStarts() const {
    const int count = std::max(Byte(header::kStartCount), Byte(header::kSectionCount));
    const int lineCount = Word(header::kLineCount);
    int previous = 0;
    for (int i = 1; i <= count; ++i) {
      const int start = Word(header::kStartCount - 1 + 2 * static_cast<size_t>(i));
      auto entry = [&] { return Indexed("SectionStarts", i) + " = " + std::to_string(start); };
      if (start < 1 || start > lineCount) {
        return entry() + " lies outside lines 1.." + std::to_string(lineCount);
      }
      if (start <= previous) {
        return entry() + " does not follow " + Indexed("SectionStarts", i - 1) + " = " +
               std::to_string(previous);
      }
      previous = start;
    }
    return std::nullopt;
  }

  int TotalLines() const {
    const int backdrop = Byte(header::kHasBackdrop) != 0 ? Byte(header::kBackdropLines) : 0;
    return Word(header::kLineCount) + backdrop;
  }

  static std::string Indexed(const char* field, int i) {
    return std::string(field) + "[" + std::to_string(i) + "]";
  }

  std::span<const uint8_t> image_;
};

}  // namespace

std::optional<std::string> ValidateImage(std::span<const uint8_t> image) {
  return Validator(image).Run();
}

}  // namespace quire
