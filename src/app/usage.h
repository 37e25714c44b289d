// What `quire --help` and `quire --version` print.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quire {

// Whether the parameters ask for the usage text or the version: exactly one parameter that is
// one of these four. Every other parameter keeps its meaning as a colour number.
inline bool AsksForUsage(const std::vector<std::string>& parameters) {
  // The size test stands before parameters[0] because && stops at the first false operand: with no
  // parameter at all the list is empty, and indexing it would be undefined behaviour. It also
  // keeps an option with company out: {"--help"} and {"-h"} give true, {"--help", "5"} and {"5",
  // "--help"} give false, and such a list is left to the caller's ordinary reading of parameters.
  // The words are compared whole and by case, so "-H" and "--helpful" do not match.
  return parameters.size() == 1 && (parameters[0] == "--help" || parameters[0] == "-h");
}
// Asks in the same way as AsksForUsage, with two other words. The two sets share no word, so for
// one list at most one of the functions returns true and a caller may ask them in either order; a
// word added to both would make that order matter. Both return false for an empty list, for a list
// of two or more, and for a single parameter such as "5", so two false answers mean that the
// program goes on with its parameters as given.
inline bool AsksForVersion(const std::vector<std::string>& parameters) {
  // The short form is a capital V: {"-V"} gives true and {"-v"} false, since std::string compares
  // byte for byte. As above, the size test has to come first to guard the index into an empty
  // list. The usage text below spells out these words in its third line as plain text, not from a
  // shared constant, so a word added or renamed here has to be changed there by hand too.
  return parameters.size() == 1 && (parameters[0] == "--version" || parameters[0] == "-V");
}

// The usage text; `dataDirectory` is the last place where HELP.DOC is looked for.
inline std::string UsageText(std::string_view dataDirectory) {
  // The adjacent literals join into one while compiling, and the outer std::string is needed
  // because + cannot join two character pointers. The last literal ends in a line break and two
  // spaces, so the directory gets an indented line to itself: "/usr/share/quire" is printed as "
  // /usr/share/quire." with the full stop from the next literal. The view is copied into a
  // std::string for +, so the result does not depend on it after the call. Scheme numbers, limits
  // and exit codes are typed in as text and do not follow the code that defines them.
  return std::string(
             "usage: quire [OPTION...] [SCHEME] [--] [FILE... | -]\n"
             "       BOOK [SCHEME]\n"
             "       quire --help | -h | --version | -V\n"
             "A book executable (BOOK, made by quire-book) shows its own book; quire shows the\n"
             "FILEs it is given, else standard input when that is a pipe or a file, else the\n"
             "Quire manual. A shelf (an executable of several books, or several FILEs) starts\n"
             "on a list of its books: Enter opens one, and the keys that would end the program\n"
             "go back to the list. A source too long for one book is read as volumes; alone,\n"
             "it opens on its first volume, their shelf one Q away.\n"
             "\n"
             "SCHEME   colour scheme 0 to 18 for this run: 0 the standard colours, 1 the\n"
             "         book's own, 2 to 18 fixed schemes; a number out of range prints\n"
             "         \"Valid colours 0..18\" and exits 0. A book executable takes exactly\n"
             "         one parameter as the scheme (any other single one gives the message;\n"
             "         with two or more the book's own scheme is used); quire takes every\n"
             "         parameter of digits alone before -- as a scheme and every other as\n"
             "         a file (./5 is the file 5). Alt-C steps through the schemes.\n"
             "FILE     a book executable or a raw book image; a book source (.qb) or\n"
             "         Markdown (.md, .markdown), compiled in memory as quire-book compiles\n"
             "         it (errors are printed and quire exits 1); any other file is a text,\n"
             "         opened at once whatever its size and shown as it is: lines kept, tabs\n"
             "         expanded, long lines wrapped at the window's edge (W cuts them), text\n"
             "         that is not UTF-8 read as code page 437, bold and underline by\n"
             "         overstrike and ESC[...m kept as emphasis, every other control sequence\n"
             "         left out. A text spans the terminal (40 x 10 at least); End counts it\n"
             "         to its end and follows what is added. A manual page (man ls | quire)\n"
             "         gets its headings in the section menu. A text starts on its first page.\n"
             "-        standard input, a text shown as it arrives; the keys come from the\n"
             "         terminal, which programs run from the viewer get as their input.\n"
             "\n"
             "Options of quire (a book executable takes none; letters combine: -NR):\n"
             "+N       start the first file on line N, without the section menu\n"
             "+/TEXT   start the first file at the first line holding TEXT, highlighted as\n"
             "         a find of it (Enter finds it again), without the section menu\n"
             "-S       chop long lines at the window's edge instead of continuing them\n"
             "-F       when the whole text fits in the window, write it out and end at once\n"
             "-X       leave the alternate screen alone: the text stays after the end\n"
             "-K -s -i -M -m -N -n -r -c -e -q -R\n"
             "         less's flags, taken and ignored\n"
             "--       the end of the options: every later word is a file (-- -x, -- 5)\n"
             "Without any option, quire takes F and X from $LESS (git and systemd run\n"
             "their pager with LESS=FRX). An unknown option is refused with exit status 2.\n"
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
             "  QUIRE_PIPE_LIMIT            the most bytes of standard input kept (default\n"
             "                              1 GiB; past 64 MiB they go to a file in TMPDIR)\n"
             "  QUIRE_MOUSE                 on: clicks choose menu titles, program lines and\n"
             "                              command hints (the wheel scrolls in any case)\n"
             "\n"
             "Keys: F1 or H shows them all. As in less: / finds, N finds again (forward),\n"
             "J and K move one line, < and > go to the top and the end, ? shows help, Ctrl-R\n"
             "redraws; unlike less, the space bar moves one line. ' goes back to where this\n"
             "book or file was left last time, each its own place (kept in $XDG_STATE_HOME/\n"
             "quire/places, by default ~/.local/state/quire/places); S and Ctrl-S set and go\n"
             "to a bookmark for this run.\n"
             "\n"
             "HELP.DOC, the text that F1 shows, is looked for in the current directory, then\n"
             "along PATH, then in ../share/quire beside this executable, then in\n  ") +
         std::string(dataDirectory) +
         ".\n"
         "\n"
         "Exit status: 0 after quitting (also after \"Valid colours 0..18\"); 1 when the\n"
         "book is damaged, a file cannot be opened or there is no terminal to show it on;\n"
         "2 after an unknown option of quire; 253 to 255 when the viewer cannot be\n"
         "brought back after a program it ran; 128 + N when ended by signal N.\n";
}

}  // namespace quire
