#include "codec/text_encoding.h"

#include <cstdint>
#include <cstring>

#include "codec/cp437.h"

namespace quire {
namespace {

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// Whether the bytes at the end of a prefix, fewer than their lead byte asks for, can begin a
// valid sequence: only continuation bytes after the lead, the second in the range that the
// lead allows (none overlong, no surrogate, nothing past U+10FFFF).
bool BeginsSequence(std::string_view tail) {
  const auto lead = static_cast<uint8_t>(tail[0]);
  for (const char c : tail.substr(1)) {
    if (!IsContinuation(static_cast<uint8_t>(c))) return false;
  }
  if (tail.size() < 2) return true;
  const auto second = static_cast<uint8_t>(tail[1]);
  switch (lead) {
    case 0xE0:
      return second >= 0xA0;
    case 0xED:
      return second <= 0x9F;
    case 0xF0:
      return second >= 0x90;
    case 0xF4:
      return second <= 0x8F;
    default:
      return true;
  }
}

}  // namespace

// ASCII is passed eight bytes at a time: a word without a high bit holds no sequence to check.
size_t FirstNonUtf8(std::string_view text, bool prefix) {
  constexpr uint64_t kHighBits = 0x8080808080808080;
  for (size_t at = 0; at < text.size();) {
    uint64_t word = 0;
    if (at + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + at, sizeof word);
      if ((word & kHighBits) == 0) {
        at += sizeof word;
        continue;
      }
    }
    if (static_cast<uint8_t>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const auto length = static_cast<size_t>(Utf8SequenceLength(static_cast<uint8_t>(text[at])));
    if (length == 0) return at;
    if (prefix && at + length > text.size())
      return BeginsSequence(text.substr(at)) ? text.npos : at;
    if (DecodeUtf8Sequence(text.substr(at)).length == 0) return at;
    at += length;
  }
  return text.npos;
}

TextEncoding EncodingOf(std::string_view text, bool prefix) {
  return FirstNonUtf8(text, prefix) == text.npos ? TextEncoding::Utf8 : TextEncoding::Cp437;
}

EncodingChoice ChooseTextEncoding(std::string_view prefix, bool whole) {
  if (prefix.starts_with(kUtf8ByteOrderMark))
    return {TextEncoding::Utf8, kUtf8ByteOrderMark.size()};
  const bool cut = prefix.size() > kEncodingPrefixBytes;
  return {EncodingOf(prefix.substr(0, kEncodingPrefixBytes), !whole || cut), 0};
}

}  // namespace quire
