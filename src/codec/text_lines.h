// A text cut into its lines, as a whole or as its bytes come in. A line ends at LF, and a CR just
// before its end is no part of it; a last line without its LF still counts, and an empty text has
// no line. Limits keep a huge or binary text cheap: the lines wanted, the bytes kept of a line,
// and a Ctrl-Z (1Ah) that ends the text as it does in a DOS file.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

class LineSplitter {
 public:
  struct Limits {
    size_t lines = std::numeric_limits<size_t>::max();      // taking stops once these are whole
    size_t lineBytes = std::numeric_limits<size_t>::max();  // the rest of a longer line skipped
    bool dosEnd = false;                                    // a Ctrl-Z ends the text
  };
  struct Line {
    std::string bytes;
    bool cut = false;  // more of it was skipped (its CR, too, is then kept)
  };

  explicit LineSplitter(Limits limits) : limits_(limits), ended_(limits.lines == 0) {}

  // Takes the next bytes; false once the lines wanted are whole or the text has ended.
  bool Take(std::string_view data);
  // The end of the text.
  void Finish();

  std::vector<Line>& Lines() { return lines_; }

 private:
  void Keep(std::string_view bytes);
  void EndLine();

  Limits limits_;
  std::vector<Line> lines_;
  Line current_;
  bool open_ = false;  // the current line has bytes
  bool ended_;
};

// Every line of a whole text.
std::vector<LineSplitter::Line> SplitLines(std::string_view text);

}  // namespace quire
