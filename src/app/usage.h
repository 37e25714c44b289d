// What `quire --help` and `quire --version` print.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quire {

// Whether the parameters ask for the usage text or the version: exactly one parameter that is
// one of these four. Every other parameter keeps its meaning as a colour number.
inline bool AsksForUsage(const std::vector<std::string>& parameters) {
  return parameters.size() == 1 && (parameters[0] == "--help" || parameters[0] == "-h");
}
inline bool AsksForVersion(const std::vector<std::string>& parameters) {
  return parameters.size() == 1 && (parameters[0] == "--version" || parameters[0] == "-V");
}

// The usage text; `dataDirectory` is the last place where HELP.DOC is looked for.
inline std::string UsageText(std::string_view dataDirectory) {
  return std::string(
             "usage: quire [OPTION...] [SCHEME] [--] [FILE... | -]\n"
             "       BOOK [SCHEME]\n"
             "       quire --help | -h | --version | -V\n"
             "A book executable (BOOK, made by quire-book) shows its own book; quire shows the\n"
             "FILEs it is given, else standard input when that is a pipe or a file, else the\n"
             "Quire manual. A shelf (an executable of several books, or several FILEs) starts\n"
             "on a list of its books: Enter opens one, and the keys that would end the program\n"
             "go back to the list. A text too long for one book is read as volumes; alone,\n"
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
             "         it (errors are printed and quire exits 1); any other file is a plain\n"
             "         text shown as it is: lines kept, tabs expanded, text that is not UTF-8\n"
             "         read as code page 437, bold and underline by overstrike and ESC[...m\n"
             "         kept as emphasis, every other control sequence left out. A manual\n"
             "         page (man ls | quire) gets its headings in the section menu. A plain\n"
             "         text starts on its first page. A FILE that cannot be opened is\n"
             "         told on the first screen and on standard error at the end while\n"
             "         the others open; when none opens, quire exits 1.\n"
             "-        standard input, read to its end before the first screen; the keys\n"
             "         come from the terminal, which programs run from the viewer get as\n"
             "         their input.\n"
             "\n"
             "When standard output is not a terminal, quire copies each FILE (or standard\n"
             "input) there unchanged, as cat does; a book executable, or a book given to\n"
             "quire, writes its whole text as sending it to a file would, when the book\n"
             "allows that (else one line on standard error and exit status 1).\n"
             "\n"
             "Options of quire (a book executable takes none; letters combine: -NR):\n"
             "+N       start the first file on line N, without the section menu\n"
             "+/TEXT   start the first file at the first line holding TEXT, highlighted as\n"
             "         a find of it (Enter finds it again), without the section menu\n"
             "-S       chop long lines at the window's edge instead of continuing them\n"
             "         (taken; the books and texts shown now keep their lines as made)\n"
             "-F       when the whole text fits in the window (the rows but the last), write\n"
             "         it on the terminal and end at once\n"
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
         ";\nthe quire of a build directory looks in its source tree's books/ last.\n"
         "\n"
         "Exit status: 0 after quitting (also after \"Valid colours 0..18\"); 1 when the\n"
         "book is damaged, no file can be opened, there is no terminal to show it on or\n"
         "a book's text may not be written to an output that is not a terminal;\n"
         "2 after an unknown option of quire; 253 to 255 when the viewer cannot be\n"
         "brought back after a program it ran; 128 + N when ended by signal N.\n";
}

}  // namespace quire
