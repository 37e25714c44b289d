#include "authoring/book_encoding.h"

#include <algorithm>

#include "authoring/source_text.h"
#include "authoring/typography.h"
#include "codec/cp437.h"
#include "codec/text_encoding.h"
#include "codec/unicode.h"

namespace quire::authoring {

namespace {

// Whether some character of valid UTF-8 in the text NeedsUtf8; malformed bytes are passed over.
bool AnyNeedsUtf8(std::string_view text, bool& combining) {
  for (size_t i = 0; i < text.size();) {
    if (static_cast<uint8_t>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Sequence next = DecodeUtf8Sequence(text.substr(i));
    if (next.length == 0) {
      ++i;
      continue;
    }
    if (NeedsUtf8(next.codePoint)) return true;
    combining = combining || next.codePoint >= 0x300;
    i += static_cast<size_t>(next.length);
  }
  return false;
}

}  // namespace

bool NeedsUtf8(char32_t c) {
  return c >= 0x80 && !Cp437FromUnicode(c) && StandIn(c) == "?" && unicode::IsLetterOrDigit(c);
}

// Composition can only make a letter from characters of which one is at U+0300 or above, so the
// text is composed only when it holds such a character and none that needs UTF-8 as it stands.
TextEncoding ChosenEncoding(std::string_view source, std::optional<TextEncoding> asked,
                            bool malformedIsCp437) {
  if (asked) return *asked;
  if (malformedIsCp437 && EncodingOf(source) == TextEncoding::Cp437) return TextEncoding::Cp437;
  bool combining = false;
  if (AnyNeedsUtf8(source, combining)) return TextEncoding::Utf8;
  bool unused = false;
  if (combining && AnyNeedsUtf8(unicode::ComposeNfc(source), unused)) return TextEncoding::Utf8;
  return TextEncoding::Cp437;
}

std::optional<std::string> Composed(std::string_view source, TextEncoding encoding,
                                    bool malformedIsCp437) {
  if (encoding == TextEncoding::Cp437 ||
      (malformedIsCp437 && EncodingOf(source) == TextEncoding::Cp437)) {
    return std::nullopt;
  }
  return unicode::ComposeNfc(source);
}

size_t WholeCharacters(std::string_view bytes, size_t maxBytes, int maxColumns,
                       TextEncoding encoding) {
  if (encoding == TextEncoding::Cp437) {
    return std::min({bytes.size(), maxBytes, static_cast<size_t>(std::max(maxColumns, 0))});
  }
  return unicode::WholeClusters(bytes, maxBytes, maxColumns, unicode::AmbiguousWidth::kNarrow);
}

std::string ShownText(std::string_view bytes, TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? std::string(bytes) : Glyphs(bytes);
}

const char* LengthUnit(TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? "bytes" : "characters";
}

size_t CharacterCount(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Cp437) return bytes.size();
  size_t count = 0;
  for (; !bytes.empty(); ++count)
    bytes.remove_prefix(unicode::ClusterLength(bytes));
  return count;
}

}  // namespace quire::authoring
