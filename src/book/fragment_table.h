// The fragment table: 128 word fragments of 0 to 6 characters, one for each fragment code 7Fh to
// FEh (entry c − 7Fh belongs to code c). The generator and the viewer share it; a book made with
// it can only be read with it, so it never changes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quire {

struct Fragment {
  uint8_t length;
  char chars[6];
  constexpr std::string_view Text() const { return std::string_view(chars, length); }
};

inline constexpr uint8_t kFirstFragmentCode = 0x7F;
inline constexpr uint8_t kLastFragmentCode = 0xFE;
constexpr bool IsFragmentCode(uint8_t b) {
  return b >= kFirstFragmentCode && b <= kLastFragmentCode;
}

// The entries, chosen by a frequency analysis of English prose (docs/book-format.md).
inline constexpr std::array<Fragment, 128> FragmentTable = {{
    {5, {' ', 't', 'h', 'e', ' '}},       // 7Fh " the "
    {2, {'e', ' '}},                      // 80h "e "
    {2, {'s', ' '}},                      // 81h "s "
    {4, {'t', 'i', 'o', 'n'}},            // 82h "tion"
    {2, {'i', 'n'}},                      // 83h "in"
    {2, {'e', 'r'}},                      // 84h "er"
    {2, {'t', ' '}},                      // 85h "t "
    {2, {'o', 'r'}},                      // 86h "or"
    {2, {'d', ' '}},                      // 87h "d "
    {2, {'t', 'h'}},                      // 88h "th"
    {2, {'a', 'n'}},                      // 89h "an"
    {2, {'e', 'n'}},                      // 8Ah "en"
    {2, {',', ' '}},                      // 8Bh ", "
    {2, {'r', 'e'}},                      // 8Ch "re"
    {2, {'y', ' '}},                      // 8Dh "y "
    {2, {'a', 'r'}},                      // 8Eh "ar"
    {2, {'o', 'n'}},                      // 8Fh "on"
    {3, {'t', 'o', ' '}},                 // 90h "to "
    {3, {'f', 'i', 'l'}},                 // 91h "fil"
    {2, {'a', 'l'}},                      // 92h "al"
    {2, {'.', ' '}},                      // 93h ". "
    {2, {'e', 's'}},                      // 94h "es"
    {3, {'o', 'f', ' '}},                 // 95h "of "
    {2, {'o', 'u'}},                      // 96h "ou"
    {2, {'s', 'e'}},                      // 97h "se"
    {2, {'a', 't'}},                      // 98h "at"
    {2, {'s', 't'}},                      // 99h "st"
    {3, {'c', 'o', 'm'}},                 // 9Ah "com"
    {2, {'i', 'c'}},                      // 9Bh "ic"
    {3, {'p', 'r', 'o'}},                 // 9Ch "pro"
    {2, {'a', ' '}},                      // 9Dh "a "
    {2, {'d', 'i'}},                      // 9Eh "di"
    {2, {'c', 'h'}},                      // 9Fh "ch"
    {2, {'g', ' '}},                      // A0h "g "
    {5, {'w', 'i', 'l', 'l', ' '}},       // A1h "will "
    {2, {'d', 'e'}},                      // A2h "de"
    {2, {'o', 'p'}},                      // A3h "op"
    {2, {'l', 'e'}},                      // A4h "le"
    {2, {'a', 'c'}},                      // A5h "ac"
    {6, {'s', 'p', 'e', 'c', 'i', 'f'}},  // A6h "specif"
    {2, {'s', 'i'}},                      // A7h "si"
    {2, {'e', 'x'}},                      // A8h "ex"
    {2, {'T', 'h'}},                      // A9h "Th"
    {2, {'a', 'm'}},                      // AAh "am"
    {2, {'i', 't'}},                      // ABh "it"
    {2, {'n', 'o'}},                      // ACh "no"
    {2, {'m', 'a'}},                      // ADh "ma"
    {2, {'o', 'f'}},                      // AEh "of"
    {2, {'u', 's'}},                      // AFh "us"
    {2, {' ', 'i'}},                      // B0h " i"
    {2, {'o', 'w'}},                      // B1h "ow"
    {2, {'w', 'i'}},                      // B2h "wi"
    {4, {'r', 'i', 'b', 'u'}},            // B3h "ribu"
    {2, {'a', 'b'}},                      // B4h "ab"
    {4, {'f', 'r', 'o', 'm'}},            // B5h "from"
    {2, {'e', 'c'}},                      // B6h "ec"
    {4, {'s', 'p', 'l', 'a'}},            // B7h "spla"
    {2, {'a', 's'}},                      // B8h "as"
    {2, {'e', 'l'}},                      // B9h "el"
    {2, {'e', 'm'}},                      // BAh "em"
    {2, {'o', 'l'}},                      // BBh "ol"
    {2, {'w', 'h'}},                      // BCh "wh"
    {2, {'t', 'i'}},                      // BDh "ti"
    {2, {'u', 'n'}},                      // BEh "un"
    {4, {'f', 'a', 'u', 'l'}},            // BFh "faul"
    {2, {'u', 'm'}},                      // C0h "um"
    {2, {' ', 'c'}},                      // C1h " c"
    {2, {'t', 'o'}},                      // C2h "to"
    {2, {'t', 'e'}},                      // C3h "te"
    {2, {'l', 'i'}},                      // C4h "li"
    {2, {'s', 'u'}},                      // C5h "su"
    {2, {' ', 'm'}},                      // C6h " m"
    {2, {'s', 'h'}},                      // C7h "sh"
    {2, {' ', 'f'}},                      // C8h " f"
    {2, {' ', 'b'}},                      // C9h " b"
    {2, {'u', 'r'}},                      // CAh "ur"
    {2, {'i', 'g'}},                      // CBh "ig"
    {2, {'f', ' '}},                      // CCh "f "
    {2, {'e', 'd'}},                      // CDh "ed"
    {2, {')', ' '}},                      // CEh ") "
    {2, {'a', 'd'}},                      // CFh "ad"
    {2, {'i', 'l'}},                      // D0h "il"
    {2, {'o', ' '}},                      // D1h "o "
    {2, {'i', 's'}},                      // D2h "is"
    {2, {'v', 'i'}},                      // D3h "vi"
    {2, {'l', ' '}},                      // D4h "l "
    {2, {'t', 'a'}},                      // D5h "ta"
    {2, {'t', 'r'}},                      // D6h "tr"
    {2, {'k', 'e'}},                      // D7h "ke"
    {2, {'o', 'c'}},                      // D8h "oc"
    {2, {'i', 'v'}},                      // D9h "iv"
    {2, {' ', 'p'}},                      // DAh " p"
    {2, {'g', 'r'}},                      // DBh "gr"
    {2, {'p', 'p'}},                      // DCh "pp"
    {2, {'a', 'g'}},                      // DDh "ag"
    {2, {'p', 'u'}},                      // DEh "pu"
    {2, {' ', '-'}},                      // DFh " -"
    {2, {'b', 'e'}},                      // E0h "be"
    {2, {'m', 'o'}},                      // E1h "mo"
    {2, {'q', 'u'}},                      // E2h "qu"
    {2, {'f', 'i'}},                      // E3h "fi"
    {3, {'c', 'l', 'u'}},                 // E4h "clu"
    {2, {' ', 's'}},                      // E5h " s"
    {2, {'k', ' '}},                      // E6h "k "
    {2, {'h', 'a'}},                      // E7h "ha"
    {2, {'u', 'l'}},                      // E8h "ul"
    {2, {'p', ' '}},                      // E9h "p "
    {2, {'c', 't'}},                      // EAh "ct"
    {3, {'t', 'y', 'p'}},                 // EBh "typ"
    {2, {' ', '('}},                      // ECh " ("
    {2, {'n', 'e'}},                      // EDh "ne"
    {2, {'m', 'e'}},                      // EEh "me"
    {2, {'c', 'e'}},                      // EFh "ce"
    {2, {'i', 'e'}},                      // F0h "ie"
    {2, {'o', 'v'}},                      // F1h "ov"
    {2, {'E', ' '}},                      // F2h "E "
    {2, {'p', 'l'}},                      // F3h "pl"
    {2, {'n', ' '}},                      // F4h "n "
    {2, {'p', 'r'}},                      // F5h "pr"
    {2, {'s', '.'}},                      // F6h "s."
    {2, {'i', 'm'}},                      // F7h "im"
    {2, {' ', 'l'}},                      // F8h " l"
    {2, {'o', 's'}},                      // F9h "os"
    {2, {' ', 'a'}},                      // FAh " a"
    {2, {'t', 'w'}},                      // FBh "tw"
    {2, {'o', 'd'}},                      // FCh "od"
    {2, {'o', 'm'}},                      // FDh "om"
    {2, {'b', 'l'}},                      // FEh "bl"
}};

static_assert(
    [] {
      for (const Fragment& f : FragmentTable) {
        if (f.length > sizeof f.chars) return false;
      }
      return true;
    }(),
    "a fragment holds at most six characters");

inline std::string_view FragmentText(uint8_t code) {
  return FragmentTable[code - kFirstFragmentCode].Text();
}

}  // namespace quire
