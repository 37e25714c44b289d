#include "tools/source_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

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
  return on == code::kBoldOn     ? code::kBoldOff
         : on == code::kItalicOn ? code::kItalicOff
                                 : code::kUnderlineOff;
}

bool IsOnCode(uint8_t b) {
  return b == code::kBoldOn || b == code::kItalicOn || b == code::kUnderlineOn;
}

}  // namespace

SourceLine DecodeUtf8(int line, std::string_view bytes) {
  SourceLine out{line, {}};
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    const int extra = lead < 0x80         ? 0
                      : (lead >> 5) == 6  ? 1
                      : (lead >> 4) == 14 ? 2
                      : (lead >> 3) == 30 ? 3
                                          : -1;
    char32_t c = extra == 0   ? lead
                 : extra == 1 ? lead & 0x1F
                 : extra == 2 ? lead & 0x0F
                              : lead & 0x07;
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
      width += 8;
    } else if (!IsAttributeCode(b) && b != pageBreakChar) {
      ++width;
    }
  }
  return width;
}

std::vector<std::string> Reflow(const std::string& paragraph, int width, uint8_t pageBreakChar) {
  std::vector<std::string> lines;
  std::string line;
  int lineWidth = 0;
  uint8_t emphasis = 0;  // the on code in force at the start of the current word, 0 for none
  auto finishLine = [&](uint8_t open) {
    if (open != 0) line.push_back(static_cast<char>(OffCode(open)));
    lines.push_back(line);
    line = open != 0 ? std::string(1, static_cast<char>(open)) : std::string();
    lineWidth = 0;
  };
  size_t i = 0;
  while (i < paragraph.size()) {
    if (paragraph[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = std::min(paragraph.find(' ', i), paragraph.size());
    const std::string word = paragraph.substr(i, end - i);
    const int wordWidth = DisplayWidth(word, pageBreakChar);
    if (lineWidth > 0 && lineWidth + 1 + wordWidth > width) finishLine(emphasis);
    if (lineWidth > 0) {
      line.push_back(' ');
      ++lineWidth;
    }
    line += word;
    lineWidth += wordWidth;
    for (const char c : word) {
      const auto b = static_cast<uint8_t>(c);
      if (IsOnCode(b)) emphasis = b;
      if (IsAttributeCode(b) && !IsOnCode(b)) emphasis = 0;
    }
    i = end;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace quire::tools
