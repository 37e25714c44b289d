// quire, the general reader: it opens the files it is given, else standard input when that is a
// pipe or a file, else the manual compiled in.
#include <cstdint>
#include <span>
#include <vector>

#include "app/command_line.h"
#include "app/copy_files.h"
#include "app/entry.h"
#include "app/open_files.h"
#include "book/default_book.h"
#include "platform/files.h"

namespace {

bool Manual(std::vector<quire::AttachedBook>& books) {
  const std::span<const uint8_t> builtIn = quire::DefaultBookImage();
  books.push_back({std::vector<uint8_t>(builtIn.begin(), builtIn.end()), {}});
  return true;
}

quire::CommandLine QuireCommandLine(const std::vector<std::string>& words) {
  return quire::ReadCommandLine(words, quire::EnvironmentValue("LESS"));
}

}  // namespace

int main(int argc, char** argv) {
  return quire::RunProgram(
      argc, argv, {Manual, QuireCommandLine, quire::OpenGivenFiles, quire::WriteGivenFiles});
}
