// The entry block that quire and quire-viewer share: the books (attached to the executable, else
// the program's own) are checked before the terminal is touched; then the viewer, or the shelf
// of several books, runs on the terminal, and whatever it has to say on standard output is said
// once the terminal is given back.
#pragma once

#include <vector>

#include "app/shelf.h"
#include "book/book_loader.h"
#include "viewer/viewer_core.h"

namespace quire {

// What one program adds to the entry block.
struct ProgramParts {
  // Puts in books those shown when none is attached to the executable; false when the program
  // then shows none, having said why on standard error.
  bool (*unattachedBooks)(std::vector<AttachedBook>& books);
  // Opens the files that the parameters name (app/open_files.h), books and texts, onto the
  // shelf; null in a program that takes every parameter as a colour parameter.
  bool (*openGivenFiles)(ViewerSettings& settings, std::vector<ShelfBook>& shelf,
                         bool& openFirst) = nullptr;
};

int RunProgram(int argc, char** argv, const ProgramParts& parts);

}  // namespace quire
