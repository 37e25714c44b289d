// Standard output as a pager sees it when it is no terminal: a file's bytes copied there
// unchanged, as cat copies them, in pieces, so that any length goes through in little memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace quire {

// False when standard output is a terminal (or closed): the viewer shows files there.
bool StandardOutputIsText();

// The first `length` bytes of a regular file (fewer when it is shorter) and its size, read
// without taking anything from a pipe or a device: nothing for those, which are copied as they
// come. std::runtime_error "PATH: REASON" when the file cannot be opened.
struct FileHead {
  bool regular = false;
  uint64_t size = 0;
  std::vector<uint8_t> bytes;
};
FileHead ReadFileHead(const std::string& path, size_t length);

// Standard output cannot be written: "standard output: REASON".
class OutputFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Copies the file's bytes, or standard input's for "-", to standard output; std::runtime_error
// "NAME: REASON" when the file cannot be read (then what was read before stays written), or
// OutputFailure.
void CopyToStandardOutput(const std::string& path);

}  // namespace quire
