#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <limits>

#include "codec/message_text.h"

namespace quire {
namespace {

// A flag letter and the setting it turns on.
struct Flag {
  char letter;
  bool CommandLine::*setting;
};

constexpr std::array kFlags = {Flag{'S', &CommandLine::chopLongLines},
                               Flag{'F', &CommandLine::quitIfFits},
                               Flag{'X', &CommandLine::keepScreen}};

// The flags of less that mean nothing here: taken, so that programs and habits that pass them to
// a pager keep working, and ignored.
constexpr std::string_view kIgnoredFlags = "KsiMmNnrceqR";

// The letters of less whose argument, in $LESS, runs to the next `$`: their strings may hold any
// letter, which is no flag.
constexpr std::string_view kStringArgumentLetters = "DkoOpPtT\"";

bool IsDigits(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A command line that only asks for the usage or the version, or is refused with a message.
CommandLine Only(CommandLine::Action action, std::string error = {}) {
  CommandLine line;
  line.action = action;
  line.error = std::move(error);
  return line;
}

CommandLine Refused(std::string_view word) {
  return Only(CommandLine::Action::Refuse, "quire: unknown option " + ShownInMessage(word) +
                                               " (quire --help lists the options)");
}

// The number of +N, at most what a size_t holds, and at least the first line.
size_t LineNumber(std::string_view digits) {
  constexpr size_t kMost = std::numeric_limits<size_t>::max();
  size_t value = 0;
  for (char c : digits) {
    const size_t digit = static_cast<size_t>(c - '0');
    value = value > (kMost - digit) / 10 ? kMost : value * 10 + digit;
  }
  return std::max<size_t>(value, 1);
}

// The start that `+` and the rest give; false when it is none of +N and +/TEXT.
bool TakeStart(std::string_view rest, CommandLine& line) {
  if (IsDigits(rest)) {
    line.startLine = LineNumber(rest);
    line.startFind.clear();
    return true;
  }
  if (rest.size() < 2 || rest.front() != '/') return false;
  line.startFind = std::string(rest.substr(1));
  line.startLine = 0;
  return true;
}

// The letters after a single `-` (h and V ask for the usage and the version); false at the
// first that is no flag of quire's.
bool TakeFlags(std::string_view letters, CommandLine& line) {
  for (char letter : letters) {
    if (letter == 'h' || letter == 'V') {
      line.action =
          letter == 'h' ? CommandLine::Action::ShowUsage : CommandLine::Action::ShowVersion;
      return true;
    }
    if (kIgnoredFlags.find(letter) != std::string_view::npos) continue;
    const auto* flag = std::find_if(kFlags.begin(), kFlags.end(),
                                    [letter](const Flag& f) { return f.letter == letter; });
    if (flag == kFlags.end()) return false;
    line.*(flag->setting) = true;
  }
  return true;
}

// An option word other than `-` and `--`; false when it is none of quire's.
bool TakeOption(std::string_view word, CommandLine& line) {
  if (word == "--help") line.action = CommandLine::Action::ShowUsage;
  if (word == "--version") line.action = CommandLine::Action::ShowVersion;
  if (word.starts_with("--")) return line.action != CommandLine::Action::View;
  return TakeFlags(word.substr(1), line);
}

// F and X as less reads them from $LESS: words of letters with or without a leading `-`, `-+X`
// turning X off; long options and the string arguments of other letters are passed over.
void TakeLessFlags(std::string_view value, CommandLine& line) {
  bool off = false;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (value.substr(i).starts_with("--")) {
      i = std::min(value.find_first_of(" \t", i), value.size());
    } else if (kStringArgumentLetters.find(c) != std::string_view::npos) {
      i = std::min(value.find('$', i), value.size());
    } else if (c == '+') {
      off = true;
      continue;
    } else if (c == 'F' || c == 'X') {
      (c == 'F' ? line.quitIfFits : line.keepScreen) = !off;
    }
    off = false;
  }
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& words, std::string_view lessVariable) {
  CommandLine line;
  bool optionsEnded = false;
  bool optionGiven = false;
  for (const std::string& word : words) {
    if (optionsEnded || word == "-" || !(word.starts_with('-') || word.starts_with('+'))) {
      (!optionsEnded && IsDigits(word) ? line.colourParameters : line.files).push_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word.starts_with('+')) {
      if (!TakeStart(std::string_view(word).substr(1), line)) return Refused(word);
    } else {
      optionGiven = true;
      if (!TakeOption(word, line)) return Refused(word);
      if (line.action != CommandLine::Action::View) return Only(line.action);
    }
  }
  if (!optionGiven) TakeLessFlags(lessVariable, line);
  return line;
}

}  // namespace quire
