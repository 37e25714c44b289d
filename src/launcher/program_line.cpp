/*
 * Splits a program line at its delimiters into options, name and arguments, and separately turns
 * such a name into the file to start.
 */
#include "launcher/program_line.h"

#include "platform/files.h"
#include "screen/keyboard.h"

namespace quire {

std::optional<ProgramLine> ParseProgramLine(std::string_view line) {
  ProgramLine result;
  // In "[X-P -S:edit a b]" the two rounds move p from 2 to 4 and then to 7, the colon; the name
  // becomes "EDIT" and the arguments "a b". An unknown option letter is skipped but uses up a
  // round.
  size_t p = 2;  // just after "[X"
  for (int option = 0; option < 2; ++option) {
    while (p < line.size() && line[p] == ' ')
      ++p;
    if (p < line.size() && line[p] == '-') {
      char letter = p + 1 < line.size() ? line[p + 1] : '\0';
      if (letter == 'P' || letter == 'p') result.options.NoPause = true;
      if (letter == 'S' || letter == 's') result.options.NoSwap = true;
      p += 2;
    }
  }
  size_t colon = line.find(':', p);
  if (colon == std::string_view::npos) return std::nullopt;
  size_t start = colon + 1;
  // The search starts one character later, so the program text is never empty and "[X:]" is
  // refused.
  size_t close = line.find(']', start + 1);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view text = line.substr(start, close - start);

  size_t blank = text.find(' ');
  // A blank right after the colon gives an empty name, which LocateProgram returns as it is and
  // RunProgram reports as not found.
  std::string_view name = text.substr(0, blank);
  if (blank != std::string_view::npos) {
    std::string_view rest = text.substr(blank + 1);
    size_t first = rest.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      result.arguments = std::string(rest.substr(first, kArgumentLength));
    }
  }
  result.name = UpperCased(name);
  return result;
}

std::string LocateProgram(const std::string& name, std::string_view searchList) {
  if (name.empty()) return name;
  if (auto entry = FindEntry(name)) return *entry;
  if (auto found = SearchDirectoryList(searchList, name)) return *found;
  if (name.find('.') == std::string::npos) {
    for (const char* extension : {".com", ".exe"}) {
      if (auto found = SearchDirectoryList(searchList, name + extension)) return *found;
    }
  }
  return name;
}

}  // namespace quire
