// Reading a pipe (or whatever standard input is) without ever waiting for it: a descriptor that
// is not readable now gives nothing, whether or not it was left non-blocking by another program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quire {

struct PipeRead {
  enum class State : uint8_t {
    Data,    // `bytes` bytes read
    Empty,   // nothing there now: the writer may send more later
    End,     // the writer closed its end and everything has been read
    Failed,  // `error` says why
  };
  State state = State::Empty;
  size_t bytes = 0;
  int error = 0;
};

// One read of what is there now, at most into.size() bytes; never blocks.
PipeRead ReadWithoutWaiting(int fd, std::span<char> into);

// Closes a descriptor that is no longer read.
void CloseDescriptor(int fd);

// The system's words for an error number, for a message.
std::string ErrorText(int error);

}  // namespace quire
