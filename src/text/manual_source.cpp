#include "text/manual_source.h"

#include <algorithm>

namespace quire {
namespace {

constexpr std::string_view kBlanks = " \t";

bool IsControlLine(std::string_view line) {
  return line.starts_with('.') || line.starts_with('\'');
}

// Whether a line is roff's own: a request or a comment (`\"` at its start, as some pages have).
bool IsRoffLine(std::string_view line) {
  return IsControlLine(line) || line.starts_with("\\\"");
}

// The name of the request on a control line, after its `.` or `'` and any blanks.
std::string_view RequestName(std::string_view line) {
  line.remove_prefix(1);
  line.remove_prefix(std::min(line.find_first_not_of(kBlanks), line.size()));
  return line.substr(0, line.find_first_of(kBlanks));
}

}  // namespace

bool IsManualPageSource(std::string_view text) {
  std::string_view head = text.substr(0, kManualHeadLength);
  bool roff = false;
  while (!head.empty()) {
    const size_t end = std::min(head.find('\n'), head.size());
    std::string_view line = head.substr(0, end);
    head.remove_prefix(std::min(end + 1, head.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!roff && line.find_first_not_of(kBlanks) == std::string_view::npos) continue;
    if (!roff && !IsRoffLine(line)) return false;
    roff = true;
    if (!IsControlLine(line)) continue;
    const std::string_view name = RequestName(line);
    if (name == "TH" || name == "Dd") return true;
  }
  return false;
}

}  // namespace quire
