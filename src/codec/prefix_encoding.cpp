/*
 * Tells UTF-8 from code page 437 by scanning a bounded prefix, where the first malformed sequence
 * decides for code page 437 unless the prefix's end merely cut it off.
 */
#include "codec/prefix_encoding.h"

#include "codec/cp437.h"

namespace quire {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// True when the bytes are the start of a UTF-8 sequence that the bytes after them could finish.
bool StartsASequence(std::string_view tail) {
  const int length = Utf8SequenceLength(static_cast<uint8_t>(tail[0]));
  // A sequence with all its bytes present was refused for its content, and more text cannot mend
  // that. E2 82 at the end has two bytes of three, so it goes on to the next check.
  if (length <= 1 || tail.size() >= static_cast<size_t>(length)) return false;
  for (size_t i = 1; i < tail.size(); ++i) {
    if ((static_cast<uint8_t>(tail[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

bool ValidUtf8(std::string_view text, bool whole) {
  for (size_t at = 0; at < text.size();) {
    if (static_cast<uint8_t>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const Utf8Sequence sequence = DecodeUtf8Sequence(text.substr(at));
    if (sequence.length == 0) return !whole && StartsASequence(text.substr(at));
    at += static_cast<size_t>(sequence.length);
  }
  return true;
}

}  // namespace

EncodingChoice ChooseTextEncoding(std::string_view prefix, bool whole) {
  if (prefix.starts_with(kUtf8Mark)) return {TextEncoding::Utf8, kUtf8Mark.size()};
  // Past the limit the scan may stop inside a character, even when the caller passed the whole
  // text.
  const bool cut = prefix.size() > kEncodingPrefixBytes;
  const std::string_view looked = prefix.substr(0, kEncodingPrefixBytes);
  return {ValidUtf8(looked, whole && !cut) ? TextEncoding::Utf8 : TextEncoding::Cp437, 0};
}

}  // namespace quire
