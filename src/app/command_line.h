// The command line of `quire`, the general reader: its files, its options, the flags that
// programs and habits pass to a pager, and the colour scheme. A book executable keeps its own
// (usage.h): one parameter, the scheme.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

// The exit status after a command line that is refused.
inline constexpr int kRefusedCommandLineStatus = 2;

struct CommandLine {
  enum class Action { View, ShowUsage, ShowVersion, Refuse };
  Action action = Action::View;
  std::string error;  // for Refuse: the message to print, without its line end

  std::vector<std::string> files;             // in order; "-" is standard input
  std::vector<std::string> colourParameters;  // the words of digits alone, read as the scheme

  // Where the first file starts (the last of +N and +/TEXT given wins): on line startLine
  // (counted from 1; 0 when not given), or at the first line holding startFind.
  size_t startLine = 0;
  std::string startFind;

  bool chopLongLines = false;  // -S: long lines cut at the window's edge, not continued
  bool quitIfFits = false;     // -F: end at once when the whole text fits in the window
  bool keepScreen = false;     // -X: the alternate screen left alone

  bool operator==(const CommandLine&) const = default;
};

// Reads the words after the program's name. A word that starts with `-` is an option (`-` alone
// is standard input, `--` ends the options: every later word is a file), letters combine
// (`-NR`); `+N` and `+/TEXT` set the start; a word of digits alone is a colour parameter; every
// other word names a file (`./-x` the file -x). The first of --help, --version and an unknown
// option decides the action. When no option is given at all, `F` and `X` are taken from
// lessVariable, the value of $LESS, as less reads them.
CommandLine ReadCommandLine(const std::vector<std::string>& words, std::string_view lessVariable);

}  // namespace quire
