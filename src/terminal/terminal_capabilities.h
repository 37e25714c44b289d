// What a terminal can do, read from its terminfo entry (libtinfo) once, before anything is sent
// to it: the strings of the operations the screen painter uses, padding marks taken out, and
// whether its attribute strings are plain SGR sequences that may be joined into one.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quire {

struct TerminalCapabilities {
  std::string cup, csr, home, cr, lf, cub1, cuf1, cuu1, cuf, cub, cuu, cud, hpa;
  std::string ind, indn, ri, rin, el, ech, clear;
  std::string sgr0, bold, smul, rev, blink, setaf, setab;
  std::string smacs, rmacs, enacs, rmam, smam;
  std::string civis, cnorm, ss, se, smcup, rmcup, bel;
  std::string kmous;  // how the terminal begins a mouse report; empty: it reports none
  bool bce = false;
  bool am = false;
  bool xenl = false;
  int colours = 0;
  // VT100 line-drawing letter -> the byte the terminal shows it with in its alternate set; 0
  // where the terminal has none.
  std::array<char, 128> acs{};
  // The parameters inside "\x1b[...m" of bold, underline, reverse and blink, and of the colours
  // in use for setaf and setab; set by FindSgrParameters only when every one has that form. The
  // colour tables (by terminal colour number, 256 entries) are made there, on the heap: the
  // capabilities are small to read and to move.
  bool sgrParameters = false;
  std::array<std::string, 4> modeParameters;  // bold, underline, reverse, blink
  std::vector<std::string> foreground;
  std::vector<std::string> background;
};

// A terminal string with its parameters put in; empty when the capability is absent.
std::string WithParameters(const std::string& capability, int a, int b = 0);

// Finds the SGR parameters of the modes and of these colours (terminal colour numbers).
void FindSgrParameters(TerminalCapabilities& caps, std::span<const int> colours);

// Reads the entry of `term` (fd: the terminal, for its size). Nothing when the terminal cannot
// show the book; `lacking` then says what it lacks ("is not in the terminal database", "cannot
// move the cursor", ...).
std::optional<TerminalCapabilities> ReadCapabilities(const char* term, int fd,
                                                     std::string& lacking);

}  // namespace quire
