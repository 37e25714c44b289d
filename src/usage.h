// What `quire --help` and `quire --version` print.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quire {

// Whether the parameters ask for the usage text or the version: exactly one parameter that is
// one of these four. Every other parameter keeps its meaning as a colour number.
inline bool AsksForUsage(const std::vector<std::string>& parameters) {
  // The size is tested first, so parameters[0] is read only when it exists: an empty list stops at
  // && and gives false. The comparison is exact and case-sensitive, so {"-H"} gives false, and so
  // does {"--help", "3"}, whose size is 2.
  return parameters.size() == 1 && (parameters[0] == "--help" || parameters[0] == "-h");
}
// This reads the same single element as AsksForUsage but compares it with other texts, so at most
// one of the two is true for a given list and a caller may ask them in either order.
inline bool AsksForVersion(const std::vector<std::string>& parameters) {
  // Capital V only: {"-v"} gives false here and in AsksForUsage.
  return parameters.size() == 1 && (parameters[0] == "--version" || parameters[0] == "-V");
}

// The usage text; `dataDirectory` is the last place where HELP.DOC is looked for.
inline std::string UsageText(std::string_view dataDirectory) {
  // The adjacent literals join into one with nothing put between them, so each line must carry its
  // own \n or it runs into the next. The first part ends in a newline and two spaces, which indent
  // the directory on a line of its own: "/opt/quire" gives "  /opt/quire.", and an empty view
  // leaves "  .". The view is copied into a string, so the result does not depend on the caller's
  // buffer afterwards. The range 0 to 18 is typed out here and must be kept equal to kLastScheme
  // by hand, as the keys named must match MainLoop::RunPlainKey.
  return std::string(
             "usage: quire [SCHEME]\n"
             "       quire --help | -h | --version | -V\n"
             "Shows the book this executable carries (the Quire manual when it carries none).\n"
             "A shelf (an executable of several books) starts on a list of its books: Enter\n"
             "opens one, and the keys that would end the program go back to the list.\n"
             "\n"
             "SCHEME   colour scheme 0 to 18 for this run: 0 the standard colours, 1 the\n"
             "         book's own, 2 to 18 fixed schemes. Any other single parameter prints\n"
             "         \"Valid colours 0..18\" and exits 0; with two or more parameters\n"
             "         the book's own scheme is used. Alt-C steps through the schemes.\n"
             "\n"
             "Settings (environment):\n"
             "  NO_COLOR                    set: the display is treated as monochrome\n"
             "  QUIRE_PRINTER               the printer: a device or file path, or |command\n"
             "                              (for example \"|lp -o raw\")\n"
             "  QUIRE_TEXT                  dos: text files are written in code page 437 with\n"
             "                              CR LF (default: UTF-8, LF)\n"
             "  QUIRE_EMS, QUIRE_EMS_PAGES  off disables the in-memory swap store; a page\n"
             "                              count limits it\n"
             "  QUIRE_SWAPDIR               where the swap file goes (else TMPDIR, else /tmp)\n"
             "  QUIRE_STATE                 off: no place is kept between runs\n"
             "  QUIRE_MOUSE                 on: clicks choose menu titles, program lines and\n"
             "                              command hints (the wheel scrolls in any case)\n"
             "\n"
             "Keys: F1 or H shows them all. As in less: / finds, N finds again (forward),\n"
             "J and K move one line, < and > go to the top and the end, ? shows help, Ctrl-R\n"
             "redraws; unlike less, the space bar moves one line. ' goes back to where this\n"
             "book was left last time (kept in $XDG_STATE_HOME/quire/places, by default\n"
             "~/.local/state/quire/places); S and Ctrl-S set and go to a bookmark for this\n"
             "run.\n"
             "\n"
             "HELP.DOC, the text that F1 shows, is looked for in the current directory, then\n"
             "along PATH, then in ../share/quire beside this executable, then in\n  ") +
         std::string(dataDirectory) +
         ".\n"
         "\n"
         "Exit status: 0 after quitting (also after \"Valid colours 0..18\"); 1 when the\n"
         "book is damaged or there is no terminal to show it on; 253 to 255 when the\n"
         "viewer cannot be brought back after a program it ran; 128 + N when ended by\n"
         "signal N.\n";
}

}  // namespace quire
