// The encoding of a text told from its first bytes alone, so that a text of any size opens at
// once: a UTF-8 byte order mark, else UTF-8 when the first kEncodingPrefixBytes are valid UTF-8
// (a sequence cut off where the prefix ends is taken as valid while the text goes on), else code
// page 437, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quire {

enum class TextEncoding : uint8_t { Utf8, Cp437 };

inline constexpr size_t kEncodingPrefixBytes = 64 * 1024;

struct EncodingChoice {
  TextEncoding encoding = TextEncoding::Utf8;
  size_t markBytes = 0;  // the byte order mark's, which is not part of the text shown
};

// `prefix` is the text's first bytes (only kEncodingPrefixBytes of it are looked at); `whole`
// says that it is all the text, so that a sequence cut off at its end is not valid.
EncodingChoice ChooseTextEncoding(std::string_view prefix, bool whole);

}  // namespace quire
