// Looking up files the way the system looks them up itself: names from the book or from DOS
// habits (HELP.DOC, program names) are matched without regard to case, along a ";"-separated
// list of directories.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quire {

// Names are matched component by component without regard to case: in each directory the exact
// spelling when it is there and of the kind asked for, else the first entry in the directory's
// order that equals it ignoring case and is of that kind.

// The entry of directory `dir` (empty: the current directory) whose name matches `name`, of any
// kind, as a path; nothing when there is none or `name` holds a "/".
std::optional<std::string> FindInDirectory(std::string_view dir, std::string_view name);

// The entry that `name` stands for, of any kind (a dangling link too), directories on the way:
// the name as it is spelled on disk, a relative name left relative. Nothing when there is none.
std::optional<std::string> FindEntry(std::string_view name);

// Searches `name` in each directory of the ";"-separated list in order (":" also separates, as
// PATH does on POSIX; an empty entry names no directory, "." the current one). A name with "/" is
// walked from each directory, an absolute one once. Only an entry that leads to something other
// than a directory counts; the same directory under a second name is searched once. The full
// path of the first match, or nothing.
std::optional<std::string> SearchDirectoryList(std::string_view dirList, std::string_view name);

// `name` in directory `dir` ("/" put between them where needed); `dir` empty: `name` itself.
std::string JoinPath(std::string_view dir, std::string_view name);

// The absolute form of a path (the current directory in front of a relative one), without
// resolving links.
std::string FullPath(std::string_view path);

// The absolute path with every link resolved; FullPath(path) when it cannot be resolved.
std::string RealPath(const std::string& path);

// The absolute path of the running program's file with every link resolved, as the system
// keeps it; empty when it cannot tell.
std::string ExecutablePath();

// The value of an environment variable, or empty.
std::string EnvironmentValue(const char* name);

// Writes every byte, again after an interruption; false on an error. Async-signal-safe.
bool WriteAll(int fd, const void* data, size_t length);

// Reads until `length` bytes are in or the file ends, again after an interruption: the bytes
// read (fewer only at the end of the file), or -1 on an error, errno telling which.
// Async-signal-safe.
ptrdiff_t ReadAll(int fd, void* data, size_t length);

// The same from `offset` of the file on, leaving its position where it is.
ptrdiff_t PreadAll(int fd, void* data, size_t length, uint64_t offset);

}  // namespace quire
