// Looking up files the way the system looks them up itself: names from the book or from DOS
// habits (HELP.DOC, program names) are matched without regard to case, along a ";"-separated
// list of directories.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quire {

// The entry of directory `dir` whose name equals `name` ignoring case (an exact match first), as
// a path; nothing when there is none. `dir` empty means the current directory.
std::optional<std::string> FindInDirectory(std::string_view dir, std::string_view name);

// Searches `name` in each directory of the ";"-separated list in order (":" also separates, as
// PATH does on POSIX); the full path of the first match that is not a directory, or nothing.
std::optional<std::string> SearchDirectoryList(std::string_view dirList, std::string_view name);

// The absolute form of a path (the current directory in front of a relative one), without
// resolving links.
std::string FullPath(std::string_view path);

// The absolute path with every link resolved, or empty when the path does not lead anywhere.
std::string RealPath(const std::string& path);

// The value of an environment variable, or empty.
std::string EnvironmentValue(const char* name);

// Writes every byte, again after an interruption; false on an error. Async-signal-safe.
bool WriteAll(int fd, const void* data, size_t length);

}  // namespace quire
