// The find over a text document: the bytes scanned a block at a time through a buffer of its own
// (so that the scan leaves the block cache to the screen's lines), for the first line from a start
// that holds the needle, with the line's number counted on from the start line (which the caller
// has from the nearest checkpoint of the index). A line whose raw bytes may not be what is shown
// (FindNeedle) is handed back as unsure, for the caller to compare as shown, and the scan goes on
// after it at the next call. A step ends within a budget, so that the viewer can show progress and
// take Esc; on a pipe still open, the scan goes as far as what has arrived and can go on later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "text/byte_source.h"
#include "text/find_needle.h"

namespace quire::text {

class Finder {
 public:
  static constexpr size_t kBlockBytes = 256 * 1024;

  // From `start` (the first byte of line `startLine`) to `end` (the first byte after the range,
  // or the end of the text).
  Finder(ByteSource& source, const FindNeedle& needle, uint64_t start, uint32_t startLine,
         uint64_t end = UINT64_MAX, size_t blockBytes = kBlockBytes);

  struct Result {
    enum class Kind {
      Found,   // a match on a line whose raw bytes are what is shown
      Unsure,  // a line to compare as shown
      End,     // no more in the range, or in what has arrived
      Paused,  // the budget ran out; the next call goes on
    };
    Kind kind = Kind::End;
    uint64_t offset = 0;     // Found: the match's first byte; otherwise the line's
    uint64_t lineStart = 0;  // Found and Unsure: the first byte of the line
    uint32_t line = 0;       // Found and Unsure: the line's number
  };
  // The next line found or unsure, after the one handed back last.
  Result Next(const Budget& budget = {});
  // How far the scan has come, for its progress.
  uint64_t Position() const { return blockStart_ + at_; }

 private:
  uint64_t Limit() const;
  void Resume();
  bool Load(uint64_t at);
  // Moves the scan to `to` in the block, counting the newlines passed.
  void Advance(size_t to);
  Result Here(Result::Kind kind, uint64_t offset) const;
  // What follows in the block: a result, or nothing when the block is done with.
  bool Scan(Result& result);
  bool ScanPending(Result& result);

  ByteSource& source_;
  FindNeedle needle_;
  uint64_t end_;
  size_t blockBytes_;
  std::unique_ptr<char[]> block_;
  uint64_t blockStart_;
  size_t own_ = 0;   // the bytes of the block that its scan covers
  size_t held_ = 0;  // and those read, with what a match or a CR there needs beyond them
  size_t at_ = 0;
  uint32_t line_;
  uint64_t lineStart_;
  bool skipLine_ = false;  // the rest of the current line is to be passed over
  bool pending_ = false;   // a match waits for the rest of its line to be seen
  Result pendingResult_;
  // The first match in the block at or after the scan's place, once known for the block.
  size_t match_ = 0;
  bool matchKnown_ = false;
  bool atEnd_ = false;  // the last call reached the end of the range or of what had arrived
};

}  // namespace quire::text
