// Paragraphs filled into lines: greedily, a word at a time, so that a paragraph of any length is
// filled as it is read, holding no more than the words of the line being filled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quire::authoring {

// A word of a paragraph, or a reflowed line, with the source line it comes from (for a line:
// the source line of its first word).
struct SourceWord {
  std::string text;
  int line = 0;
};

// Appends the blank-separated words of stored text from one source line.
void AppendWords(std::vector<SourceWord>& words, std::string_view text, int line);

// Lines of at most a width from the words of a paragraph (the first line may have a width of its
// own); emphasis still on at a line's end is closed there and opened again on the next. No line
// begins with a word that would read as a line prefix or a picture marker ("-C-", "[X", 1Bh): the
// word before it goes down with it when there is one, else the line is wider than the width.
// UTF-8 text (utf8) is measured in the columns of its clusters, and a word wider than the room
// left on its line is cut where a line may end inside a word: next to a wide character (an
// ideograph, kana, a Hangul syllable), not after opening and not before closing punctuation.
// Text written without blanks (Chinese, Japanese) so fills its lines; the piece that fits ends
// its line, so no blank ever comes between two pieces of a word.
class Reflower {
 public:
  Reflower(int firstWidth, int width, uint8_t pageBreakChar, bool utf8 = false)
      : firstWidth_(firstWidth), width_(width), pageBreakChar_(pageBreakChar), utf8_(utf8) {}

  // Takes the blank-separated words of stored text from one source line; the lines they
  // complete are appended to `done`.
  void Add(std::string_view text, int line, std::vector<SourceWord>& done);
  void AddWord(SourceWord word, std::vector<SourceWord>& done);
  // Appends the last line, and starts a new paragraph.
  void Finish(std::vector<SourceWord>& done);

 private:
  struct Word {
    SourceWord word;
    int width;
    bool prefix;  // it may not begin a line
  };
  void EndLine(size_t count, std::vector<SourceWord>& done);
  // Adds a word that is not cut.
  void Place(SourceWord word, std::vector<SourceWord>& done);

  int firstWidth_, width_;
  uint8_t pageBreakChar_;
  bool utf8_;
  bool firstLine_ = true;
  std::vector<Word> words_;  // the line being filled
  int lineWidth_ = 0;
  size_t lastCut_ = 0;    // the last word after the first that may begin a line; 0 when none
  uint8_t emphasis_ = 0;  // the on code in force where the line begins, or 0
};

// The lines of a whole paragraph, every one of at most `width` columns.
std::vector<SourceWord> Reflow(const std::vector<SourceWord>& words, int width,
                               uint8_t pageBreakChar, bool utf8 = false);

}  // namespace quire::authoring
