// quire-viewer, the program that quire-book attaches books to: it shows only its attached books.
// The book readers and the manual are left out, as they would only make every book executable
// larger and slower to start.
#include <cstdio>
#include <vector>

#include "app/entry.h"
#include "book/viewer_mark.h"

namespace {

bool NoBook(std::vector<quire::AttachedBook>&) {
  std::fprintf(stderr, "quire: %s\n", quire::kNoBookAttached.data());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  return quire::RunProgram(argc, argv, {NoBook});
}
