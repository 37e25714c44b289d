/*
 * Turns one line of text into characters with one emphasis each. A text document's bytes are
 * decoded to code points, lose their form feeds and then pass once through ShowLine, which skips
 * escape sequences, merges overstrikes and expands tabs. Characters and emphasis are pushed in
 * pairs, so both lists keep the same length. The SGR state belongs to the caller and is changed in
 * place, which lets attributes carry over from one ShowLine call to the next.
 */
#include "text/shown_line.h"

#include "codec/cp437.h"

namespace quire::text {

namespace {

constexpr char32_t kBackspace = 0x08, kTab = 0x09, kFormFeed = 0x0C, kEscape = 0x1B, kBell = 0x07;

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// A character has a single emphasis, so bold hides underline and underline hides italic: after 1;4
// text shows bold, and a later 22 brings out the underline.
Emphasis Shown(const SgrState& sgr) {
  return sgr.bold        ? Emphasis::Bold
         : sgr.underline ? Emphasis::Underline
         : sgr.italic    ? Emphasis::Italic
                         : Emphasis::None;
}

// The parameters of an SGR sequence applied; 38 and 48 take the colour that follows them.
void ApplySgr(std::u32string_view parameters, SgrState& sgr) {
  // Starting with one 0 makes an empty parameter list, as in ESC [ m, a reset.
  std::vector<int> values{0};
  for (const char32_t c : parameters) {
    if (c == ';' || c == ':') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9' && values.back() < 1000) {
      // A value takes no more digits once it reaches 1000, so it stays at 9999 or less and cannot
      // overflow.
      values.back() = values.back() * 10 + static_cast<int>(c - '0');
    }
  }
  for (size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 0) sgr = {};
    if (v == 1) sgr.bold = true;
    if (v == 3) sgr.italic = true;
    if (v == 4) sgr.underline = true;
    if (v == 22) sgr.bold = false;
    if (v == 23) sgr.italic = false;
    if (v == 24) sgr.underline = false;
    // The colour's own numbers must not be read as attributes: in 38;5;1 the index steps by 2 onto
    // the 1, which would otherwise turn bold on.
    if ((v == 38 || v == 48) && i + 1 < values.size()) i += values[i + 1] == 5 ? 2 : 4;
  }
}

// Where the escape sequence that starts at chars[at] ends (past its last character), its SGR
// applied. A sequence cut off by the line's end takes the rest of the line.
size_t SkipEscape(std::u32string_view chars, size_t at, SgrState& sgr) {
  size_t i = at + 1;
  if (i >= chars.size()) return i;
  const char32_t kind = chars[i++];
  if (kind == '[') {
    const size_t parameters = i;
    while (i < chars.size() && chars[i] >= 0x20 && chars[i] <= 0x3F)
      ++i;
    if (i >= chars.size()) return i;
    // A sequence such as ESC [ > 4 m also ends in m but is no SGR; without this test its 4 would
    // turn underline on.
    const bool privateForm = i > parameters && chars[parameters] >= '<';
    if (chars[i] == 'm' && !privateForm) ApplySgr(chars.substr(parameters, i - parameters), sgr);
    return i + 1;
  }
  if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
    for (; i < chars.size(); ++i) {
      if (chars[i] == kBell) return i + 1;
      if (chars[i] == kEscape && i + 1 < chars.size() && chars[i + 1] == '\\') return i + 2;
    }
    return i;
  }
  while (kind >= 0x20 && kind <= 0x2F && i < chars.size() && chars[i] >= 0x20 && chars[i] <= 0x2F)
    ++i;
  // ESC ( B is dropped whole. When the line ends after the intermediates, the result is one more
  // than chars.size(), so a caller must test it with <.
  return kind >= 0x20 && kind <= 0x2F ? i + 1 : i;
}

// X BS Y over the character shown last.
void Overstrike(ShownLine& shown, char32_t next, const SgrState& sgr) {
  char32_t& last = shown.chars.back();
  Emphasis& emphasis = shown.emphasis.back();
  // Tested before the underscore cases, so _ BS _ gives a bold underscore.
  if (next == last) {
    emphasis = Emphasis::Bold;
  } else if (last == '_') {
    last = next;
    if (emphasis != Emphasis::Bold) emphasis = Emphasis::Underline;
  } else if (next == '_') {
    if (emphasis != Emphasis::Bold) emphasis = Emphasis::Underline;
  } else {
    last = next;
    emphasis = Shown(sgr);
  }
}

char32_t ByteChar(uint8_t byte) {
  return byte < 0x20 || byte == 0x7F ? byte : Cp437Glyph(byte);
}

}  // namespace

ShownLine ShowLine(std::u32string_view chars, SgrState& sgr) {
  ShownLine shown;
  for (size_t i = 0; i < chars.size();) {
    const char32_t c = chars[i];
    if (c == kEscape) {
      i = SkipEscape(chars, i, sgr);
      continue;
    }
    ++i;
    // A backspace that fails these tests falls through the other branches and is dropped as a
    // control.
    if (c == kBackspace && !shown.chars.empty() && i < chars.size() && !IsControl(chars[i])) {
      Overstrike(shown, chars[i++], sgr);
    } else if (c == kTab) {
      // At least one blank is always added: from 3 characters a tab fills to 8, from 8 to 16.
      do {
        shown.chars.push_back(' ');
        shown.emphasis.push_back(Emphasis::None);
      } while (shown.chars.size() % 8 != 0);
    } else if (c == kFormFeed || !IsControl(c)) {
      shown.chars.push_back(c);
      shown.emphasis.push_back(Shown(sgr));
    }
  }
  return shown;
}

std::u32string DecodeLineBytes(std::string_view bytes, TextEncoding encoding) {
  std::u32string chars;
  chars.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    const Utf8Sequence sequence = encoding == TextEncoding::Utf8 && byte >= 0x80
                                      ? DecodeUtf8Sequence(bytes.substr(at))
                                      : Utf8Sequence{};
    chars.push_back(sequence.length > 0 ? sequence.codePoint : ByteChar(byte));
    at += sequence.length > 0 ? static_cast<size_t>(sequence.length) : 1;
  }
  return chars;
}

ShownLine ShowTextLine(std::string_view bytes, TextEncoding encoding) {
  // Form feeds go before the tabs are expanded, so that they take no column.
  std::u32string chars = DecodeLineBytes(bytes, encoding);
  std::erase(chars, kFormFeed);
  SgrState sgr;
  return ShowLine(chars, sgr);
}

}  // namespace quire::text
