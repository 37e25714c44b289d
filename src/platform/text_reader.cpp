// The text reader: the raw lines are collected first (each kept up to what 255 characters can
// take in UTF-8), then the whole set is decoded as UTF-8 when it is valid, and cut to 255.
#include "platform/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "codec/cp437.h"
#include "codec/text_encoding.h"
#include "codec/text_lines.h"
#include "platform/files.h"

namespace quire {
namespace {

using RawLine = LineSplitter::Line;

// The bytes kept of one line: 255 characters of at most four UTF-8 bytes each.
constexpr size_t kKeptLineBytes = kMaxTextLineLength * 4;
// Reading stops here even when the lines asked for are not complete.
constexpr size_t kMaxBytesRead = size_t{1} << 20;
constexpr size_t kChunk = 4096;

// A cut line may end in the first bytes of a character whose rest was skipped with the line.
bool AllUtf8(const std::vector<RawLine>& lines) {
  return std::all_of(lines.begin(), lines.end(), [](const RawLine& line) {
    return EncodingOf(line.bytes, line.cut) == TextEncoding::Utf8;
  });
}

// ASCII stays as it is (control characters included); other characters take the byte of
// their glyph.
uint8_t Cp437Byte(char32_t cp) {
  if (cp < 0x80) return static_cast<uint8_t>(cp);
  return Cp437FromUnicode(cp).value_or('?');
}

// A line of valid UTF-8 as code page 437; a character broken off by the cut is dropped.
std::string DecodeUtf8Line(std::string_view text) {
  std::string line;
  for (Utf8Sequence s = DecodeUtf8Sequence(text); s.length > 0; s = DecodeUtf8Sequence(text)) {
    line += static_cast<char>(Cp437Byte(s.codePoint));
    text.remove_prefix(static_cast<size_t>(s.length));
  }
  return line;
}

void DropByteOrderMark(std::vector<RawLine>& lines) {
  if (!lines.empty() && lines.front().bytes.starts_with(kUtf8ByteOrderMark)) {
    lines.front().bytes.erase(0, kUtf8ByteOrderMark.size());
  }
}

// Reads from fd into the splitter until it has its lines, the file ends, a read fails or the
// byte limit is reached.
void ReadInto(int fd, LineSplitter& splitter) {
  std::array<char, kChunk> buffer;
  size_t total = 0;
  while (total < kMaxBytesRead) {
    const ptrdiff_t got = ReadAll(fd, buffer.data(), buffer.size());
    if (got < 0) return;
    total += static_cast<size_t>(got);
    if (!splitter.Take(std::string_view(buffer.data(), static_cast<size_t>(got)))) return;
    if (static_cast<size_t>(got) < buffer.size()) break;
  }
  splitter.Finish();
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
  LineSplitter splitter({.lines = maxLines > 0 ? static_cast<size_t>(maxLines) : 0,
                         .lineBytes = kKeptLineBytes,
                         .dosEnd = true});
  if (maxLines > 0) ReadInto(fd, splitter);
  close(fd);

  std::vector<RawLine>& raw = splitter.Lines();
  const bool utf8 = AllUtf8(raw);
  if (utf8) DropByteOrderMark(raw);
  std::vector<std::string> lines;
  lines.reserve(raw.size());
  for (const RawLine& line : raw) {
    std::string text = utf8 ? DecodeUtf8Line(line.bytes) : line.bytes;
    if (text.size() > kMaxTextLineLength) text.resize(kMaxTextLineLength);
    lines.push_back(std::move(text));
  }
  return lines;
}

}  // namespace quire
