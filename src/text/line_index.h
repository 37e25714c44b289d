// The lines of a text document, counted as the view needs them and on in idle slices: a sparse
// index holding the byte offset of every linesPerCheckpoint-th line start, counted a block at a
// time through a buffer of its own (so that the pass leaves the block cache to the screen's
// lines), and the offset and length of every line of 64 KB or more, so that finding a line
// never reads through a long one. Lines are those of wc -l, with a last line that has no newline
// counted too; a form feed does not end a line. A line is found from the checkpoint before it,
// and the last line found is remembered, so that the lines of a screen follow one another cheaply.
//
// Memory: 8 bytes a checkpoint and 24 a long line: for a 1 GB text of 60-byte lines, 70 000
// checkpoints, about half a megabyte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/byte_source.h"

namespace quire::text {

class LineIndex {
 public:
  static constexpr uint32_t kLinesPerCheckpoint = 256;
  static constexpr size_t kLongLineBytes = 64 * 1024;
  static constexpr size_t kScratchBytes = 256 * 1024;
  static constexpr uint32_t kMaxLines = UINT32_MAX - 1;

  struct Options {
    uint32_t linesPerCheckpoint = kLinesPerCheckpoint;
    size_t scratchBytes = kScratchBytes;
    // Lines past this are not counted, and the index is final there.
    uint32_t maxLines = kMaxLines;
  };

  explicit LineIndex(ByteSource& source) : LineIndex(source, Options{}) {}
  LineIndex(ByteSource& source, Options options);

  // How far to count: until line n is complete, until byte b is passed, or to the end.
  struct Goal {
    uint32_t line = UINT32_MAX;
    uint64_t byte = UINT64_MAX;
    static Goal Line(uint32_t n) { return {n, UINT64_MAX}; }
    static Goal Byte(uint64_t b) { return {UINT32_MAX, b}; }
    static Goal End() { return {}; }
  };
  struct Progress {
    bool reached = false;  // the goal is reached, or the text is counted to its end
    bool starved = false;  // every byte there is now is counted, and more may come
    uint64_t bytesRead = 0;
  };
  // Counts on toward the goal within the budget's bytes; a budget whose test says stop still lets
  // one block be counted, so that every step gets on.
  Progress IndexTo(Goal goal, const Budget& budget = {});

  // The lines begun in the bytes counted so far (the last possibly still incomplete).
  uint32_t LineCount() const;
  // True when every line is counted: the whole text, complete, or the line limit reached.
  bool Final() const;
  bool LineLimitReached() const { return limitReached_; }
  uint64_t IndexedBytes() const { return indexed_; }

  // The first byte of line n (from 1), of the lines counted; nothing past them.
  std::optional<uint64_t> LineOffset(uint32_t n);
  struct Extent {
    uint64_t offset = 0;
    uint64_t length = 0;  // without the newline
  };
  std::optional<Extent> LineExtent(uint32_t n);
  // Up to maxBytes bytes of line n from its byte `skip` on, through the cache.
  std::string LineBytes(uint32_t n, uint64_t skip = 0, size_t maxBytes = kLongLineBytes);
  // The line that holds the byte at offset, of the bytes counted (past them: the line after the
  // last one begun).
  uint32_t LineOf(uint64_t offset);
  // The offset as a percentage of the bytes there are now, rounded; 100 for an empty text.
  int PercentAt(uint64_t offset) const;

  // Forgets everything, for a source that shrank or was replaced.
  void Reset();
  // The memory the index holds.
  size_t MemoryBytes() const;

 private:
  struct LongLine {
    uint32_t line;
    uint64_t offset;
    uint64_t length;
  };
  bool Reached(const Goal& goal) const;
  void Count(std::string_view block);
  void CountPiece(std::string_view piece, uint64_t at);
  // From the start of line `line` at offset, the start of the line `count` lines further on.
  uint64_t SkipLines(uint64_t offset, uint32_t line, uint32_t count);
  // The newlines in [from, to), from a line start.
  uint32_t LinesBetween(uint64_t from, uint64_t to);
  const LongLine* LongLineNumbered(uint32_t n) const;

  ByteSource& source_;
  Options options_;
  std::unique_ptr<char[]> scratch_;
  std::vector<uint64_t> checkpoints_{0};
  std::vector<LongLine> longLines_;
  uint64_t indexed_ = 0;
  uint64_t newlines_ = 0;
  uint64_t lastLineStart_ = 0;
  bool limitReached_ = false;
  // The last line found, to go on from.
  uint32_t memoLine_ = 1;
  uint64_t memoOffset_ = 0;
};

}  // namespace quire::text
