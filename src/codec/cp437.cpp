#include "codec/cp437.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quire {
namespace {

// Glyphs of 00h..1Fh, 7Fh and 80h..FFh; 20h..7Eh are ASCII.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char32_t, 128> kHighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020};

constexpr std::array<char32_t, 256> MakeGlyphs() {
  std::array<char32_t, 256> glyphs{};
  for (int b = 0; b < 32; ++b)
    glyphs[b] = kControlGlyphs[b];
  // Stops before 127, because 7Fh shows a glyph of its own instead of its ASCII meaning.
  for (int b = 32; b < 127; ++b)
    glyphs[b] = static_cast<char32_t>(b);
  glyphs[127] = 0x2302;
  for (int b = 128; b < 256; ++b)
    glyphs[b] = kHighGlyphs[b - 128];
  return glyphs;
}

// Stand-ins without UTF-8, for 00h..1Fh and 7Fh..FFh: ASCII, and the alternate-charset letter
// ('.' in the second string: none).
constexpr std::string_view kLowAscii = " oov*++*#o#mfdd*><|!PS_|^v><L-^v";
constexpr std::string_view kLowAcs = "....`..~0.0.....+,......-.+,..-.";
constexpr std::string_view kHighAscii =
    "^CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>###|++++++|+++++++++-++++++++=++++++++++"
    "+++#_||-aBGpSsutFTOd8fen=+><()/~o..vn2# ";
constexpr std::string_view kHighAcs =
    ".............................}...................haaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnn"
    "jl0.......{.............gzy....f~~.....";

static_assert(kLowAscii.size() == 32 && kLowAcs.size() == 32);
// Cp437Narrow indexes these strings without a bounds check, so a character lost in an edit has to
// stop the build. The high pair has 129 entries: 7Fh, then 80h..FFh.
static_assert(kHighAscii.size() == 129 && kHighAcs.size() == 129);

constexpr std::array<char32_t, 256> kGlyphs = MakeGlyphs();

}  // namespace

char32_t Cp437Glyph(uint8_t byte) {
  return kGlyphs[byte];
}

NarrowGlyph Cp437Narrow(uint8_t byte) {
  if (byte >= 32 && byte < 127) return {0, static_cast<char>(byte)};
  // The high strings start at 7Fh, hence the 127: B3h is entry 52, which gives 'x' and '|'.
  char acs = byte < 32 ? kLowAcs[byte] : kHighAcs[byte - 127];
  char ascii = byte < 32 ? kLowAscii[byte] : kHighAscii[byte - 127];
  return {acs == '.' ? '\0' : acs, ascii};
}

std::optional<uint8_t> Cp437FromUnicode(char32_t codePoint) {
  if (codePoint == 0x20) return 0x20;
  // No table entry holds the no-break space, so it is answered here, with FFh.
  if (codePoint == 0xA0) return 0xFF;
  // Both ends are left out because 00h and FFh hold the blank glyph too. The index found is the
  // byte itself.
  auto found = std::find(kGlyphs.begin() + 1, kGlyphs.end() - 1, codePoint);
  if (found == kGlyphs.end() - 1) return std::nullopt;
  return static_cast<uint8_t>(found - kGlyphs.begin());
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int Utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  // C0h and C1h could only begin overlong forms, and leads above F4h would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

Utf8Sequence DecodeUtf8Sequence(std::string_view text) {
  if (text.empty()) return {};
  const auto byte = [&](int i) { return static_cast<uint8_t>(text[static_cast<size_t>(i)]); };
  const int length = Utf8SequenceLength(byte(0));
  if (length == 0 || text.size() < static_cast<size_t>(length)) return {};
  if (length == 1) return {1, byte(0)};
  // Keeps the lead's payload bits: the mask is 1Fh, 0Fh or 07h for length 2, 3 or 4.
  char32_t cp = byte(0) & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // The smallest code point that needs each length, indexed by length. E0 9F BF decodes to 7FFh,
  // below 800h, and is refused as overlong.
  constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[static_cast<size_t>(length)] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return {};
  }
  return {length, cp};
}

}  // namespace quire
