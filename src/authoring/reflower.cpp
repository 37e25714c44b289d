#include "authoring/reflower.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "authoring/source_text.h"
#include "book/text_decoder.h"
#include "codec/cp437.h"
#include "codec/unicode.h"

namespace quire::authoring {

namespace {

bool IsOnCode(uint8_t b) {
  return b == code::kBoldOn || b == code::kItalicOn || b == code::kUnderlineOn;
}

// A line that begins with "-C-" or "[X" is read as a screen-only or a program line, and one that
// begins with 1Bh as a picture line, so a word that begins so never starts a reflowed line.
bool StartsAsPrefix(const std::string& word) {
  return ReadLinePrefix(word).kind != LineKind::Text ||
         (!word.empty() && static_cast<uint8_t>(word[0]) == code::kColourPicture);
}

// A cluster of UTF-8 stored text: its bytes, its columns, and its first and last code points (0
// for a byte that is not UTF-8 or a control byte).
struct Cluster {
  size_t length;
  int width;
  char32_t first, last;
};

Cluster ClusterAt(std::string_view text, uint8_t pageBreakChar) {
  const std::string_view bytes = text.substr(0, unicode::ClusterLength(text));
  const Utf8Sequence first = DecodeUtf8Sequence(bytes);
  char32_t last = first.codePoint;
  for (size_t i = static_cast<size_t>(first.length); first.length > 0 && i < bytes.size();) {
    const Utf8Sequence next = DecodeUtf8Sequence(bytes.substr(i));
    if (next.length == 0) break;
    last = next.codePoint;
    i += static_cast<size_t>(next.length);
  }
  const bool control = first.length == 0 || first.codePoint < 0x20;
  return {bytes.size(), DisplayWidth(bytes, pageBreakChar, true), control ? 0 : first.codePoint,
          control ? 0 : last};
}

bool BreaksBetween(const Cluster& before, const Cluster& after) {
  return before.last != 0 && after.first != 0 && (before.width == 2 || after.width == 2) &&
         !unicode::IsOpeningPunctuation(before.last) && !unicode::IsClosingPunctuation(after.first);
}

// The end of the longest start of a UTF-8 word that takes at most `room` columns and ends where
// a line may end inside the word, the rest not beginning as a line prefix; 0 when there is none.
size_t WideWordCut(std::string_view word, int room, uint8_t pageBreakChar) {
  size_t cut = 0;
  int width = 0;
  std::optional<Cluster> previous;
  for (size_t at = 0; at < word.size();) {
    const Cluster c = ClusterAt(word.substr(at), pageBreakChar);
    if (previous && BreaksBetween(*previous, c) && !StartsAsPrefix(std::string(word.substr(at, 3))))
      cut = at;
    if (width + c.width > room) break;
    width += c.width;
    previous = c;
    at += c.length;
  }
  return cut;
}

}  // namespace

void AppendWords(std::vector<SourceWord>& words, std::string_view text, int line) {
  for (size_t i = 0; i < text.size();) {
    const size_t end = std::min(text.find(' ', i), text.size());
    if (end > i) words.push_back({std::string(text.substr(i, end - i)), line});
    i = end + 1;
  }
}

void Reflower::Add(std::string_view text, int line, std::vector<SourceWord>& done) {
  for (size_t i = 0; i < text.size();) {
    const size_t end = std::min(text.find(' ', i), text.size());
    if (end > i) AddWord({std::string(text.substr(i, end - i)), line}, done);
    i = end + 1;
  }
}

// A UTF-8 word too wide for the room left: the piece that fits ends the line; where none fits,
// the word begins the next line and is cut there.
void Reflower::AddWord(SourceWord word, std::vector<SourceWord>& done) {
  while (utf8_) {
    const int room = (firstLine_ ? firstWidth_ : width_) - (words_.empty() ? 0 : lineWidth_ + 1);
    if (DisplayWidth(word.text, pageBreakChar_, true) <= room) break;
    const size_t cut = WideWordCut(word.text, room, pageBreakChar_);
    if (cut == 0 && (words_.empty() || StartsAsPrefix(word.text))) break;
    if (cut > 0) Place({word.text.substr(0, cut), word.line}, done);
    EndLine(words_.size(), done);
    word.text.erase(0, cut);
  }
  Place(std::move(word), done);
}

// A word that does not fit ends the line before it, or before the last word that may begin a
// line; the words after that cut go down with it. Where no word may begin the next line, the
// line takes the word and grows wider than the width.
void Reflower::Place(SourceWord word, std::vector<SourceWord>& done) {
  const int width = DisplayWidth(word.text, pageBreakChar_, utf8_);
  const bool prefix = StartsAsPrefix(word.text);
  const int room = firstLine_ ? firstWidth_ : width_;
  if (!words_.empty() && lineWidth_ + 1 + width > room) {
    if (!prefix) {
      EndLine(words_.size(), done);
    } else if (lastCut_ != 0) {
      EndLine(lastCut_, done);
    }
  }
  lineWidth_ += (words_.empty() ? 0 : 1) + width;
  words_.push_back({std::move(word), width, prefix});
  if (!prefix && words_.size() > 1) lastCut_ = words_.size() - 1;
}

void Reflower::Finish(std::vector<SourceWord>& done) {
  if (!words_.empty()) EndLine(words_.size(), done);
  firstLine_ = true;
  emphasis_ = 0;
}

// The first `count` words of the line being filled make a line; emphasis still on at its end is
// closed there and opened again on the next. The words left over begin the next line.
void Reflower::EndLine(size_t count, std::vector<SourceWord>& done) {
  std::string line = emphasis_ != 0 ? std::string(1, static_cast<char>(emphasis_)) : "";
  for (size_t k = 0; k < count; ++k) {
    if (k > 0) line.push_back(' ');
    line += words_[k].word.text;
    for (const char c : words_[k].word.text) {
      const auto b = static_cast<uint8_t>(c);
      if (IsAttributeCode(b)) emphasis_ = IsOnCode(b) ? b : 0;
    }
  }
  if (emphasis_ != 0) line.push_back(static_cast<char>(OffCode(emphasis_)));
  done.push_back({std::move(line), words_[0].word.line});
  words_.erase(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(count));
  lineWidth_ = words_.empty() ? 0 : -1;
  for (const Word& w : words_)
    lineWidth_ += w.width + 1;
  // What is left after a cut is the word at the cut and words that may not begin a line.
  lastCut_ = 0;
  firstLine_ = false;
}

std::vector<SourceWord> Reflow(const std::vector<SourceWord>& words, int width,
                               uint8_t pageBreakChar, bool utf8) {
  Reflower reflower(width, width, pageBreakChar, utf8);
  std::vector<SourceWord> lines;
  for (const SourceWord& word : words)
    reflower.AddWord(word, lines);
  reflower.Finish(lines);
  return lines;
}

}  // namespace quire::authoring
