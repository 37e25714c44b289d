// How the bytes of a text are read: as UTF-8 when the whole text is UTF-8, else byte for byte as
// code page 437, where every byte is a character. The decision can be taken on the first part of
// a long text: a sequence that its end cuts off is then no fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quire {

enum class TextEncoding : uint8_t { Utf8, Cp437 };

// The byte-order mark that may begin a UTF-8 text; it is no part of the text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Where the first byte of text is that begins no valid UTF-8 sequence (DecodeUtf8Sequence), or
// std::string_view::npos when there is none. With `prefix` the text is the start of a longer
// one, and a sequence broken off by its end that the rest could complete is no fault.
size_t FirstNonUtf8(std::string_view text, bool prefix = false);

// UTF-8 if the whole text is, else code page 437.
TextEncoding EncodingOf(std::string_view text, bool prefix = false);

// How much of a text decides its encoding, so that a text of any size opens at once.
inline constexpr size_t kEncodingPrefixBytes = 64 * 1024;

struct EncodingChoice {
  TextEncoding encoding = TextEncoding::Utf8;
  size_t markBytes = 0;  // the byte-order mark's, which is not part of the text shown
};

// The encoding of a text told from its first bytes: a UTF-8 byte-order mark, else UTF-8 when the
// first kEncodingPrefixBytes of `prefix` are (EncodingOf), else code page 437. `whole` says that
// `prefix` is all the text, so that a sequence cut off at its end is a fault.
EncodingChoice ChooseTextEncoding(std::string_view prefix, bool whole);

}  // namespace quire
