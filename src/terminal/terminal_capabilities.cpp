/*
 * Turns a terminfo entry into strings that can be sent as they are. ReadCapabilities loads the
 * entry, copies each string out without padding, gives the entry up and returns the copies, so an
 * absent string is simply empty. FindSgrParameters works on that result afterwards, since it needs
 * the colour count and the setaf and setab strings. It expands them through WithParameters, which
 * also serves callers that need a single move or erase.
 */
#include "terminal/terminal_capabilities.h"

#include <term.h>

#include <string_view>

namespace quire {
namespace {

// The string without its padding marks ("$<5>", "$<2*/>"): nothing here waits on a slow line.
std::string WithoutPadding(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    // A mark without its closing '>' is kept as ordinary text: "ab$<5>c" gives "abc", while
    // "ab$<5" stays whole.
    size_t end = text.compare(i, 2, "$<") == 0 ? text.find('>', i) : std::string_view::npos;
    if (end != std::string_view::npos) {
      i = end;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

std::string String(const char* name) {
  const char* value = tigetstr(name);
  // terminfo answers null for a string the entry lacks and -1 for a name that is no string
  // capability; neither may be read as text.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

// The parameters of a "\x1b[...m" sequence, or nothing when the string has another form.
std::optional<std::string> SgrParameters(std::string_view text) {
  // Four bytes is the least with a parameter: "\x1b[1m" gives "1", while "\x1b[m" is refused, as
  // an empty parameter could not be joined with others.
  if (text.size() < 4 || text.substr(0, 2) != "\x1b[" || text.back() != 'm') return std::nullopt;
  std::string_view inside = text.substr(2, text.size() - 3);
  if (inside.find_first_not_of("0123456789;") != std::string_view::npos) return std::nullopt;
  return std::string(inside);
}

void ReadLineDrawing(TerminalCapabilities& caps) {
  const std::string pairs = String("acsc");
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    auto letter = static_cast<unsigned char>(pairs[i]);
    if (letter < caps.acs.size()) caps.acs[letter] = pairs[i + 1];
  }
  // The letters are of use only between the strings that switch the set on and off, so both must
  // have been read before this call.
  if (caps.smacs.empty() || caps.rmacs.empty()) caps.acs.fill(0);
}

}  // namespace

void FindSgrParameters(TerminalCapabilities& caps, std::span<const int> colours) {
  caps.sgrParameters = false;
  caps.foreground.assign(256, std::string());
  caps.background.assign(256, std::string());
  const std::string* modes[] = {&caps.bold, &caps.smul, &caps.rev, &caps.blink};
  for (size_t i = 0; i < caps.modeParameters.size(); ++i) {
    // A mode the terminal lacks does not rule out joining; its parameters are left as they were.
    if (modes[i]->empty()) continue;
    auto parameters = SgrParameters(*modes[i]);
    if (!parameters) return;
    caps.modeParameters[i] = *parameters;
  }
  for (int n : colours) {
    if (n < 0 || n >= 256 || n >= caps.colours) return;
    auto fore = SgrParameters(WithParameters(caps.setaf, n));
    auto back = SgrParameters(WithParameters(caps.setab, n));
    if (!fore || !back) return;
    caps.foreground[n] = *fore;
    caps.background[n] = *back;
  }
  // Set last, because an early return leaves the tables partly filled: they count only while this
  // is true.
  caps.sgrParameters = true;
}

std::string WithParameters(const std::string& capability, int a, int b) {
  if (capability.empty()) return {};
  // The result lies in a buffer that the library uses again, so it is copied before the next call.
  const char* value = tiparm(capability.c_str(), a, b);
  return value != nullptr ? WithoutPadding(value) : std::string();
}

std::optional<TerminalCapabilities> ReadCapabilities(const char* term, int fd,
                                                     std::string& lacking) {
  int error = 0;
  // With a place for the error given, setupterm returns on failure instead of ending the program.
  if (setupterm(term, fd, &error) != 0) {
    lacking = error == 0 ? "is unknown: it is not in the terminal database"
                         : "is unknown: there is no terminal database";
    return std::nullopt;
  }
  TerminalCapabilities caps;
  auto get = [](const char* name) { return WithoutPadding(String(name)); };
  caps.cup = get("cup");
  if (caps.cup.empty() || Flag("hc") || Flag("gn")) {
    lacking = "cannot move the cursor";
    del_curterm(cur_term);
    return std::nullopt;
  }
  caps.csr = get("csr"), caps.home = get("home"), caps.cr = get("cr"), caps.lf = get("cud1");
  caps.cub1 = get("cub1"), caps.cuf1 = get("cuf1"), caps.cuu1 = get("cuu1");
  caps.cuf = get("cuf"), caps.cub = get("cub"), caps.cuu = get("cuu");
  caps.cud = get("cud"), caps.hpa = get("hpa"), caps.ind = get("ind"), caps.indn = get("indn");
  caps.ri = get("ri"), caps.rin = get("rin"), caps.el = get("el"), caps.ech = get("ech");
  caps.clear = get("clear"), caps.sgr0 = get("sgr0"), caps.bold = get("bold");
  caps.smul = get("smul"), caps.rev = get("rev"), caps.blink = get("blink");
  caps.setaf = get("setaf"), caps.setab = get("setab"), caps.smacs = get("smacs");
  caps.rmacs = get("rmacs"), caps.enacs = get("enacs"), caps.rmam = get("rmam");
  caps.smam = get("smam"), caps.civis = get("civis"), caps.cnorm = get("cnorm");
  caps.ss = get("Ss"), caps.se = get("Se"), caps.smcup = get("smcup"), caps.rmcup = get("rmcup");
  caps.bel = get("bel"), caps.kmous = get("kmous");
  // A line feed moves straight down only where the entry says so (the painter turns off the
  // terminal's own newline translation).
  if (caps.lf != "\n") caps.lf.clear();
  caps.bce = Flag("bce"), caps.am = Flag("am"), caps.xenl = Flag("xenl");
  caps.colours = tigetnum("colors");
  // An absent count is negative. Zero makes FindSgrParameters refuse any colour number it is
  // given.
  if (caps.colours < 0 || caps.setaf.empty() || caps.setab.empty()) caps.colours = 0;
  ReadLineDrawing(caps);
  // Everything is copied out; parameters are put in without the entry.
  del_curterm(cur_term);
  return caps;
}

}  // namespace quire
