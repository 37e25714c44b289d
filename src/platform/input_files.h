// Files opened to be read as texts: what kind of file a name stands for, a stream (a FIFO, a
// device) opened without waiting for its writer, and standard input moved to a descriptor of its
// own so that the terminal can take its place.
#pragma once

#include <optional>
#include <string>

namespace quire {

enum class FileKind { Regular, Directory, Stream };

// The kind of file that path names (links followed); nothing, with errno's value in `error`,
// when it cannot be looked at.
std::optional<FileKind> KindOfFile(const std::string& path, int& error);

// Opens a stream for reading without waiting for a writer: a descriptor that is non-blocking and
// closed on exec, or -1 with errno's value in `error`.
int OpenStream(const std::string& path, int& error);

// Standard input on a descriptor of its own (closed on exec), with the terminal put on
// descriptor 0 in its place (PutTerminalOnStandardInput); -1 when it cannot be moved.
int TakeStandardInput();

// True when fd is open on a regular file.
bool IsRegularFile(int fd);

// A path that opens the file fd is open on, anew.
std::string PathOfDescriptor(int fd);

}  // namespace quire
