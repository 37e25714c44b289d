/*
 * Cuts text into lines over any number of Take calls: an unfinished line waits in current_ until a
 * later line end or Finish moves it to lines_.
 */
#include "codec/text_lines.h"

namespace quire {
namespace {

constexpr char kDosEndOfFile = 0x1A;

}  // namespace

bool LineSplitter::Take(std::string_view data) {
  while (!ended_) {
    const size_t end =
        limits_.dosEnd ? data.find_first_of(std::string_view("\n\x1A", 2)) : data.find('\n');
    Keep(data.substr(0, end));
    if (end == std::string_view::npos) return true;
    if (data[end] == kDosEndOfFile) {
      Finish();
      break;
    }
    EndLine();
    ended_ = lines_.size() >= limits_.lines;
    data.remove_prefix(end + 1);
  }
  return false;
}

void LineSplitter::Finish() {
  // open_ tells a last line without its LF from no line at all: "a\nb" gives two lines, "a\n" one.
  if (open_ && lines_.size() < limits_.lines) EndLine();
  ended_ = true;
}

void LineSplitter::Keep(std::string_view bytes) {
  if (bytes.empty()) return;
  open_ = true;
  // Cannot wrap below zero, since current_ never grows past lineBytes.
  const size_t room = limits_.lineBytes - current_.bytes.size();
  if (bytes.size() > room) {
    current_.cut = true;
    bytes = bytes.substr(0, room);
  }
  current_.bytes.append(bytes);
}

void LineSplitter::EndLine() {
  // Done here and not in Keep, because a CR may end one piece of data and its LF begin the next.
  if (!current_.cut && current_.bytes.ends_with('\r')) current_.bytes.pop_back();
  lines_.push_back(std::move(current_));
  current_ = Line{};
  open_ = false;
}

std::vector<LineSplitter::Line> SplitLines(std::string_view text) {
  LineSplitter splitter({});
  splitter.Take(text);
  splitter.Finish();
  return std::move(splitter.Lines());
}

}  // namespace quire
