// Program lines of the book: "[X", up to two options ("-P" no pause, "-S" no swap), ":", the
// program name and its argument text, "]", then the label the page shows. Parsing a line into
// its parts, and finding the program file a name stands for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quire {

struct LaunchOptions {
  bool NoPause = false;
  bool NoSwap = false;
};

struct ProgramLine {
  LaunchOptions options;
  std::string name;       // upper-cased
  std::string arguments;  // as written, at most kArgumentLength characters
};

inline constexpr size_t kArgumentLength = 80;

// The parts of a program line; nothing when no ":" follows the options or no "]" follows the
// program text, since such a line names no program for certain.
std::optional<ProgramLine> ParseProgramLine(std::string_view line);

// The name to start: an existing entry of that name (of any kind, a directory too) as it is
// spelled, without expansion; else the full path of a program file found along `searchList`
// (current directory and PATH), the name with ".com" and then ".exe" tried when it holds no ".";
// else the name unchanged. Program names are upper-cased while file names on this system have
// case, so every lookup ignores case for any program to be found.
std::string LocateProgram(const std::string& name, std::string_view searchList);

}  // namespace quire
