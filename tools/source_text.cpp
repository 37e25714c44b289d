/*
 * Turns a UTF-8 source line into the bytes of a stored line and fills paragraphs into lines of a
 * given width. DecodeUtf8 comes first, since the conversions index its characters and take error
 * columns from those indices. FieldText and StoredText both go through Cp437Byte, but only
 * StoredText gives markup, tabs and form feeds a meaning. Reflow works on bytes already stored, so
 * it measures with DisplayWidth, which leaves attribute codes out of the count.
 */
#include "tools/source_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "book/text_decoder.h"
#include "platform/cp437.h"
#include "tools/source_error.h"

namespace quire::tools {

namespace {

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

struct Markup {
  std::u32string_view tag;
  uint8_t code;
};
constexpr std::array<Markup, 6> kMarkup = {{
    {U"{b}", code::kBoldOn},
    {U"{/b}", code::kBoldOff},
    {U"{i}", code::kItalicOn},
    {U"{/i}", code::kItalicOff},
    {U"{u}", code::kUnderlineOn},
    {U"{/u}", code::kUnderlineOff},
}};

// The code that closes emphasis opened by `on`, and back.
uint8_t OffCode(uint8_t on) {
  // Anything but bold or italic gets the underline off code, so `on` must be one of the three on
  // codes.
  return on == code::kBoldOn     ? code::kBoldOff
         : on == code::kItalicOn ? code::kItalicOff
                                 : code::kUnderlineOff;
}

bool IsOnCode(uint8_t b) {
  return b == code::kBoldOn || b == code::kItalicOn || b == code::kUnderlineOn;
}

// A line that begins with "-C-" or "[X" is read as a screen-only or a program line, so a word
// that begins so never starts a reflowed line: the word before it goes down with it.
bool StartsAsPrefix(const std::string& word) {
  return ReadLinePrefix(word).kind != LineKind::Text;
}

}  // namespace

SourceLine DecodeUtf8(int line, std::string_view bytes) {
  SourceLine out{line, {}};
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    // The high bits of the lead byte give the number of bytes that follow. A continuation byte in
    // lead position (80h to BFh) or a lead from F8h up gives -1.
    const int extra = lead < 0x80         ? 0
                      : (lead >> 5) == 6  ? 1
                      : (lead >> 4) == 14 ? 2
                      : (lead >> 3) == 30 ? 3
                                          : -1;
    // The lead keeps its payload bits and each following byte adds six: C3h A9h gives 3, then (3
    // << 6) | 29h = E9h.
    char32_t c = extra == 0   ? lead
                 : extra == 1 ? lead & 0x1F
                 : extra == 2 ? lead & 0x0F
                              : lead & 0x07;
    // A sequence cut off by the end of the line fails here, before the loop could read past the
    // bytes.
    bool valid = extra >= 0 && i + static_cast<size_t>(extra) < bytes.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<uint8_t>(bytes[i + static_cast<size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid) {
      throw SourceError(line, static_cast<int>(out.chars.size()) + 1, "invalid UTF-8");
    }
    out.chars.push_back(c);
    i += 1 + static_cast<size_t>(extra);
  }
  return out;
}

uint8_t Cp437Byte(const SourceLine& source, size_t i) {
  const char32_t c = source.chars[i];
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  // Control characters skip the table and end in the error below.
  const auto byte = c < 0x20 || c == 0x7F ? std::nullopt : Cp437FromUnicode(c);
  if (!byte) {
    const std::string what = c < 0x20 || c == 0x7F ? "control character " : "character ";
    throw SourceError(source.line, static_cast<int>(i) + 1,
                      what + CodePointName(c) + " has no code page 437 form");
  }
  return *byte;
}

std::string FieldText(const SourceLine& source, size_t from) {
  std::string text;
  for (size_t i = from; i < source.chars.size(); ++i)
    text.push_back(static_cast<char>(Cp437Byte(source, i)));
  return text;
}

std::string StoredText(const SourceLine& source, size_t from) {
  const std::u32string_view chars = source.chars;
  std::string text;
  for (size_t i = from; i < chars.size();) {
    const auto markup = std::find_if(kMarkup.begin(), kMarkup.end(), [&](const Markup& m) {
      return chars.substr(i).starts_with(m.tag);
    });
    if (markup != kMarkup.end()) {
      text.push_back(static_cast<char>(markup->code));
      i += markup->tag.size();
      continue;
    }
    // Tags are tried first, yet "{{b}" matches none at its first brace, so it is stored as the
    // literal "{b}". A single "{" that opens no tag is stored as itself.
    if (chars.substr(i).starts_with(U"{{")) {
      text.push_back('{');
      i += 2;
      continue;
    }
    if (chars[i] == U'\t' || chars[i] == U'\f') {
      text.push_back(static_cast<char>(chars[i]));
      ++i;
      continue;
    }
    const uint8_t byte = Cp437Byte(source, i);
    // A character that is no control in Unicode can still map to a byte that a stored line reads
    // as a code, so the check is on the byte.
    if (IsAttributeCode(byte) || byte == code::kTab || byte == code::kFormFeed ||
        byte == code::kLineEnd) {
      throw SourceError(source.line, static_cast<int>(i) + 1,
                        "character " + CodePointName(chars[i]) +
                            " would read as a control code in a text line; draw it in a picture");
    }
    text.push_back(static_cast<char>(byte));
    ++i;
  }
  return text;
}

int DisplayWidth(std::string_view bytes, uint8_t pageBreakChar) {
  int width = 0;
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b == code::kTab) {
      // A tab counts 8 wherever it stands; there are no tab stops.
      width += 8;
    } else if (!IsAttributeCode(b) && b != pageBreakChar) {
      ++width;
    }
  }
  return width;
}

std::vector<std::string> Reflow(const std::string& paragraph, int width, uint8_t pageBreakChar) {
  std::vector<std::string> words;
  for (size_t i = 0; i < paragraph.size();) {
    // Without a further blank, find gives npos and the minimum ends the word at the paragraph's
    // end. Runs of blanks yield no words.
    const size_t end = std::min(paragraph.find(' ', i), paragraph.size());
    if (end > i) words.push_back(paragraph.substr(i, end - i));
    i = end + 1;
  }
  // Greedy filling into lines of word indices [first, last).
  std::vector<std::pair<size_t, size_t>> spans;
  size_t first = 0;
  int lineWidth = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const int wordWidth = DisplayWidth(words[i], pageBreakChar);
    // The 1 is the blank between words: at width 10, "alpha beta" fits (5 + 1 + 4) and "gamma"
    // starts a new line. A word wider than the line is kept whole, as the first word of a line is
    // never tested.
    if (i > first && lineWidth + 1 + wordWidth > width) {
      size_t cut = i;
      // Taking the previous word down needs two words on the line, or the span closed here would
      // be empty.
      if (StartsAsPrefix(words[i]) && i - first >= 2) --cut;
      spans.emplace_back(first, cut);
      first = cut;
      lineWidth = 0;
      // A word taken down already fills part of the new line, together with the blank after it.
      for (size_t k = first; k < i; ++k)
        lineWidth += DisplayWidth(words[k], pageBreakChar) + 1;
    } else if (i > first) {
      ++lineWidth;
    }
    lineWidth += wordWidth;
  }
  if (first < words.size()) spans.emplace_back(first, words.size());
  // Emphasis still on at a line's end is closed there and opened again on the next line.
  std::vector<std::string> lines;
  uint8_t emphasis = 0;
  for (const auto& [from, to] : spans) {
    std::string line = emphasis != 0 ? std::string(1, static_cast<char>(emphasis)) : "";
    for (size_t k = from; k < to; ++k) {
      if (k > from) line.push_back(' ');
      line += words[k];
      for (const char c : words[k]) {
        const auto b = static_cast<uint8_t>(c);
        // One code is remembered at a time: a new on code replaces the last, and any other
        // attribute code clears it.
        if (IsAttributeCode(b)) emphasis = IsOnCode(b) ? b : 0;
      }
    }
    if (emphasis != 0) line.push_back(static_cast<char>(OffCode(emphasis)));
    lines.push_back(line);
  }
  return lines;
}

}  // namespace quire::tools
