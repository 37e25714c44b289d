// The entry block that quire and quire-viewer share: the command line read and the books
// (attached to the executable, else the program's own) checked before the terminal is touched;
// then, where standard output is a terminal, the viewer, or the shelf of several books, runs on
// it, and whatever it has to say on standard output is said once the terminal is given back.
// Where standard output is no terminal the books' text is written there instead, and quire
// copies the files it is given there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/open_files.h"
#include "book/book_loader.h"

namespace quire {

// What one program adds to the entry block.
struct ProgramParts {
  // Puts in books those shown when none is attached to the executable; false when the program
  // then shows none, having said why on standard error.
  bool (*unattachedBooks)(std::vector<AttachedBook>& books);
  // The parts of quire, the general reader, when no book is attached to it (app/open_files.h,
  // app/copy_files.h); null in a program that takes every parameter as a colour parameter, as
  // a book executable does. Its command line, from the words after the program's name:
  CommandLine (*readCommandLine)(const std::vector<std::string>& words) = nullptr;
  bool (*openGivenFiles)(std::vector<std::string> files, OpenedFiles& opened) = nullptr;
  std::optional<int> (*writeGivenFiles)(std::vector<std::string> files) = nullptr;
};

// The command line of a book executable: every parameter a colour parameter, and the usage or
// the version asked for by a single parameter (usage.h).
CommandLine BookCommandLine(const std::vector<std::string>& words);

int RunProgram(int argc, char** argv, const ProgramParts& parts);

}  // namespace quire
