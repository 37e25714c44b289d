// The text reader: the raw lines are collected first (each kept up to what 255 characters can
// take in UTF-8), then the whole set is decoded as UTF-8 when it is valid, and cut to 255.
#include "platform/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string_view>

#include "codec/cp437.h"

namespace quire {
namespace {

// The bytes kept of one line: 255 characters of at most four UTF-8 bytes each.
constexpr size_t kKeptLineBytes = kMaxTextLineLength * 4;
// Reading stops here even when the lines asked for are not complete.
constexpr size_t kMaxBytesRead = size_t{1} << 20;
constexpr size_t kChunk = 4096;
constexpr char kDosEndOfFile = 0x1A;

// A line as read: its first bytes, and whether more of it was skipped.
struct RawLine {
  std::string bytes;
  bool cut = false;
};

class LineCollector {
 public:
  explicit LineCollector(size_t maxLines) : maxLines_(maxLines) {}

  // Takes the next bytes; false once the lines are complete or the text has ended.
  bool Take(std::string_view data) {
    for (char c : data) {
      if (c == kDosEndOfFile) return Finish();
      if (c == '\n') {
        EndLine();
        if (lines_.size() == maxLines_) return false;
      } else if (current_.bytes.size() < kKeptLineBytes) {
        current_.bytes += c;
        open_ = true;
      } else {
        current_.cut = true;
      }
    }
    return true;
  }

  // The end of the data: a last line without its line end still counts.
  bool Finish() {
    if (open_ && lines_.size() < maxLines_) EndLine();
    return false;
  }

  std::vector<RawLine>& lines() { return lines_; }

 private:
  void EndLine() {
    if (!current_.cut && !current_.bytes.empty() && current_.bytes.back() == '\r') {
      current_.bytes.pop_back();
    }
    lines_.push_back(std::move(current_));
    current_ = RawLine{};
    open_ = false;
  }

  size_t maxLines_;
  std::vector<RawLine> lines_;
  RawLine current_;
  bool open_ = false;
};

// Calls each(code point) for the text; false at the first fault. A sequence broken off by the
// end of a cut line is dropped, since the rest of it was skipped with the line.
template <typename Each>
bool ForEachCodePoint(const RawLine& line, Each each) {
  std::string_view text = line.bytes;
  for (size_t pos = 0; pos < text.size();) {
    const int len = Utf8SequenceLength(static_cast<uint8_t>(text[pos]));
    if (len == 0) return false;
    if (pos + len > text.size()) return line.cut;
    const Utf8Sequence sequence = DecodeUtf8Sequence(text.substr(pos));
    if (sequence.length == 0) return false;
    each(sequence.codePoint);
    pos += static_cast<size_t>(len);
  }
  return true;
}

bool AllUtf8(const std::vector<RawLine>& lines) {
  for (const RawLine& line : lines) {
    if (!ForEachCodePoint(line, [](char32_t) {})) return false;
  }
  return true;
}

// ASCII stays as it is (control characters included); other characters take the byte of
// their glyph.
uint8_t Cp437Byte(char32_t cp) {
  if (cp < 0x80) return static_cast<uint8_t>(cp);
  return Cp437FromUnicode(cp).value_or('?');
}

std::string DecodeUtf8Line(const RawLine& line) {
  std::string text;
  ForEachCodePoint(line, [&](char32_t cp) { text += static_cast<char>(Cp437Byte(cp)); });
  return text;
}

void DropByteOrderMark(std::vector<RawLine>& lines) {
  if (!lines.empty() && lines.front().bytes.starts_with("\xEF\xBB\xBF")) {
    lines.front().bytes.erase(0, 3);
  }
}

// Reads from fd into the collector until it has its lines, the file ends, a read fails or the
// byte limit is reached.
void ReadInto(int fd, LineCollector& collector) {
  std::array<char, kChunk> buffer;
  size_t total = 0;
  while (total < kMaxBytesRead) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) collector.Finish();
      return;
    }
    total += static_cast<size_t>(got);
    if (!collector.Take(std::string_view(buffer.data(), static_cast<size_t>(got)))) return;
  }
  collector.Finish();
}

}  // namespace

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path, int maxLines) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  LineCollector collector(maxLines > 0 ? static_cast<size_t>(maxLines) : 0);
  if (maxLines > 0) ReadInto(fd, collector);
  close(fd);

  std::vector<RawLine>& raw = collector.lines();
  const bool utf8 = AllUtf8(raw);
  if (utf8) DropByteOrderMark(raw);
  std::vector<std::string> lines;
  lines.reserve(raw.size());
  for (const RawLine& line : raw) {
    std::string text = utf8 ? DecodeUtf8Line(line) : line.bytes;
    if (text.size() > kMaxTextLineLength) text.resize(kMaxTextLineLength);
    lines.push_back(std::move(text));
  }
  return lines;
}

}  // namespace quire
