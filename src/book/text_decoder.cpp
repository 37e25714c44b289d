// Line access and decoding. A position past the end of the current block reads as 0Dh, so even an
// image that was never validated cannot make the decoder read outside it.
#include "book/text_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "book/fragment_table.h"
#include "codec/cp437.h"

namespace quire {

namespace {

uint8_t ByteAt(std::span<const uint8_t> block, size_t pos) {
  return pos < block.size() ? block[pos] : code::kLineEnd;
}

// One value of a picture run: 00h 00h d is an escape, any other byte stands for itself. A value
// never takes in the line's 0Dh; at the line end nothing is read and the result is empty.
std::optional<uint8_t> ReadValue(std::span<const uint8_t> block, size_t& pos, int& consumed) {
  const uint8_t first = ByteAt(block, pos);
  if (first == code::kLineEnd) return std::nullopt;
  if (first != 0 || ByteAt(block, pos + 1) != 0) {
    ++pos;
    ++consumed;
    return first;
  }
  const uint8_t digit = ByteAt(block, pos + 2);
  if (digit == code::kLineEnd) {
    pos += 2;
    consumed += 2;
    return 0;
  }
  pos += 3;
  consumed += 3;
  switch (digit) {
    case '1':
      return 0x09;
    case '2':
      return 0x0A;
    case '3':
      return 0x0D;
    case '4':
      return 0x1A;
    case '5':
      return 0x1B;
    default:
      return 0x00;
  }
}

// The bytes of the block from pos on, as characters.
std::string_view RestOf(std::span<const uint8_t> block, size_t pos) {
  if (pos >= block.size()) return std::string_view();
  return std::string_view(reinterpret_cast<const char*>(block.data() + pos), block.size() - pos);
}

LineHead HeadAt(std::span<const uint8_t> block, size_t pos, bool compressed) {
  LineHead head;
  if (compressed && ByteAt(block, pos) == code::kLiteral) {
    head.literal = true;
    head.markers = 1;
  }
  const uint8_t first = ByteAt(block, pos + head.markers);
  if (first == code::kColourPicture || first == code::kPlainPicture) {
    head.kind = LineKind::Picture;
    head.colours = first == code::kColourPicture;
    ++head.markers;
    return head;
  }
  const LinePrefix prefix = ReadLinePrefix(RestOf(block, pos + head.markers));
  head.kind = prefix.kind;
  head.prefix = prefix.length;
  return head;
}

}  // namespace

uint16_t TextDecoder::SelectBlock(uint16_t line) {
  block_ = line <= book_.BlockLastLine(1) ? 1 : 2;
  return line;
}

size_t TextDecoder::LineStart(uint16_t line) {
  return book_.LineOffsets(SelectBlock(line));
}

LineHead TextDecoder::ReadLineHead(size_t pos) const {
  return HeadAt(CurrentBlock(), pos, book_.Compressed());
}

PictureRun TextDecoder::ReadRun(size_t& pos, bool colours, uint8_t normalAttribute) const {
  const auto block = CurrentBlock();
  PictureRun run;
  run.attribute = normalAttribute;
  if (colours) {
    const auto attribute = ReadValue(block, pos, run.consumed);
    if (!attribute) return run;
    run.attribute = *attribute;
  }
  const auto character = ReadValue(block, pos, run.consumed);
  if (!character) return run;
  run.character = *character;
  const auto count = ReadValue(block, pos, run.consumed);
  if (count) run.count = *count;
  return run;
}

// The runs of a picture line in a UTF-8 book: each character as the UTF-8 of its code page 437
// glyph (below 20h a blank), at most kMaxLineText of them.
std::string TextDecoder::PictureGlyphs(size_t pos, bool colours) const {
  const auto block = CurrentBlock();
  std::string text;
  for (size_t shown = 0; shown < kMaxLineText && ByteAt(block, pos) != code::kLineEnd;) {
    const PictureRun run = ReadRun(pos, colours);
    std::string glyph;
    AppendUtf8(glyph, run.character < 0x20 ? U' ' : Cp437Glyph(run.character));
    for (size_t k = 0; k < run.count && shown < kMaxLineText; ++k, ++shown)
      text += glyph;
  }
  return text;
}

DecodedLine TextDecoder::LineText(uint16_t line, bool keepCodes) {
  if (line < 1 || line > book_.LineCount()) return {};
  size_t pos = LineStart(line);
  const auto block = CurrentBlock();
  const bool compressed = book_.Compressed();
  const LineHead head = HeadAt(block, pos, compressed);
  std::array<char, kMaxLineText + 8> text;
  size_t length = 0;
  if (head.kind == LineKind::Picture && !head.literal) {
    pos += head.markers;
    if (book_.IsUtf8()) return {PictureGlyphs(pos, head.colours), LineKind::Picture};
    while (length < kMaxLineText && ByteAt(block, pos) != code::kLineEnd) {
      const PictureRun run = ReadRun(pos, head.colours);
      const char shown = run.character < 0x20 ? ' ' : static_cast<char>(run.character);
      const size_t copies = std::min<size_t>(run.count, kMaxLineText - length);
      std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(length), copies, shown);
      length += copies;
    }
    return {std::string(text.data(), length), LineKind::Picture};
  }
  const bool fragments = compressed && !head.literal;
  if (head.literal) ++pos;
  for (uint8_t b; length < kMaxLineText && (b = ByteAt(block, pos)) != code::kLineEnd; ++pos) {
    if (b == code::kTab) {
      std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(length), 8, ' ');
      length += 8;
    } else if (fragments && IsFragmentCode(b)) {
      // All six character slots are copied at once (a fixed-size copy); the length says how
      // many of them count.
      const Fragment& entry = FragmentTable[b - kFirstFragmentCode];
      std::memcpy(text.data() + length, entry.chars, sizeof entry.chars);
      length += entry.length;
    } else if (keepCodes || !IsAttributeCode(b)) {
      text[length++] = static_cast<char>(b);
    }
  }
  // A picture marker after a literal marker is a character of this text line.
  const LineKind kind = head.kind == LineKind::Picture ? LineKind::Text : head.kind;
  return {std::string(text.data(), std::min(length, kMaxLineText)), kind};
}

}  // namespace quire
