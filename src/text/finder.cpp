/*
 * Scans the text block by block and hands back at most one result for a line. Next loads blocks
 * and runs Scan over each; Scan passes a match to ScanPending, which looks through the rest of its
 * line before the match counts as found. Places in the block move through Advance, which keeps the
 * line number and line start in step. Two flags carry over blocks and calls: skipLine_ for a line
 * already handed back, pending_ for a match whose line has not been seen to its end.
 */
#include "text/finder.h"

#include <algorithm>

#include "text/byte_scan.h"
#include "text/newline_count.h"

namespace quire::text {
namespace {

constexpr size_t npos = std::string_view::npos;

}  // namespace

Finder::Finder(ByteSource& source, const FindNeedle& needle, uint64_t start, uint32_t startLine,
               uint64_t end, size_t blockBytes)
    : source_(source),
      needle_(needle),
      end_(end),
      blockBytes_(std::max<size_t>(blockBytes, 1)),
      // Room for a match that begins at the block's last byte, and for the byte after it.
      block_(std::make_unique_for_overwrite<char[]>(blockBytes_ + needle.Bytes().size() + 1)),
      blockStart_(start),
      line_(startLine),
      lineStart_(start) {}

uint64_t Finder::Limit() const {
  return std::min(end_, source_.Size());
}

// Needs at < Limit(), which Next checks, as the subtraction would wrap otherwise. For a needle of
// 5 bytes, a full block owns 262144 bytes and reads up to 6 more; those are read again as the
// start of the next block.
bool Finder::Load(uint64_t at) {
  const auto own = static_cast<size_t>(std::min<uint64_t>(blockBytes_, Limit() - at));
  held_ = source_.ReadPassing(at, {block_.get(), own + needle_.Bytes().size() + 1});
  own_ = std::min(own, held_);
  blockStart_ = at;
  at_ = 0;
  // match_ is an offset into the block just replaced.
  matchKnown_ = false;
  return own_ > 0;
}

void Finder::Advance(size_t to) {
  const std::string_view passed(block_.get() + at_, to - at_);
  if (const size_t newlines = CountNewlines(passed); newlines > 0) {
    line_ += static_cast<uint32_t>(newlines);
    // With blockStart_ 1000, at_ 10 and "ab\ncd" passed, the newline is at 2 and the new line
    // starts at 1013.
    lineStart_ = blockStart_ + at_ + passed.rfind('\n') + 1;
  }
  at_ = to;
}

Finder::Result Finder::Here(Result::Kind kind, uint64_t offset) const {
  return {kind, offset, lineStart_, line_};
}

bool Finder::ScanPending(Result& result) {
  const std::string_view bytes(block_.get(), held_);
  const size_t newline = bytes.substr(0, own_).find('\n', at_);
  // Looks no further than the end of the matched line. An unsure byte there turns the match into
  // an Unsure result for the whole line; with neither that nor a newline, pending_ stays set for
  // the next block.
  const size_t unsure = FirstUnsure(bytes, at_, newline == npos ? own_ : newline, needle_.Unsure());
  if (unsure == npos && newline == npos) {
    Advance(own_);
    return false;
  }
  pending_ = false;
  skipLine_ = true;
  if (unsure == npos) {
    result = pendingResult_;
    return true;
  }
  Advance(unsure);
  result = Here(Result::Kind::Unsure, lineStart_);
  return true;
}

bool Finder::Scan(Result& result) {
  const std::string_view bytes(block_.get(), held_);
  if (skipLine_) {
    const size_t newline = bytes.substr(0, own_).find('\n', at_);
    Advance(newline == npos ? own_ : newline + 1);
    if (newline == npos) return false;
    skipLine_ = false;
    // The newline was the last byte of the block, so the next line begins in the next one.
    if (at_ >= own_) return false;
  }
  if (pending_) return ScanPending(result);
  // A match further on is kept while unsure lines before it are handed back, and so is the
  // knowledge that the block has none; the search runs again only once the scan has passed the
  // match.
  if (!matchKnown_ || (match_ != npos && match_ < at_)) {
    match_ = FirstMatch(bytes, at_, own_, needle_.Bytes());
    matchKnown_ = true;
  }
  const size_t unsure = FirstUnsure(bytes, at_, match_ == npos ? own_ : match_, needle_.Unsure());
  if (unsure != npos) {
    Advance(unsure);
    skipLine_ = true;
    result = Here(Result::Kind::Unsure, lineStart_);
    return true;
  }
  if (match_ == npos) {
    Advance(own_);
    return false;
  }
  // Advance comes before Here, so that the result carries the number and start of the match's own
  // line.
  Advance(match_);
  pendingResult_ = Here(Result::Kind::Found, blockStart_ + match_);
  pending_ = true;
  return ScanPending(result);
}

void Finder::Resume() {
  const uint64_t end = blockStart_ + own_;
  if (!atEnd_ || Limit() <= end) return;
  // The scan stopped at the end of what had arrived: a match may begin in the last bytes it saw.
  // None of them is a newline, since the line they belong to starts at lineStart_.
  const uint64_t back = needle_.Bytes().size();
  // With the end at 1000, a needle of 5 bytes and a line start of 990, the scan goes back to 995.
  // Stopping at lineStart_ keeps newlines from being counted twice.
  blockStart_ = std::max(lineStart_, end > back ? end - back : 0);
  // An empty block makes Next load again from blockStart_.
  own_ = held_ = at_ = 0;
  atEnd_ = false;
}

Finder::Result Finder::Next(const Budget& budget) {
  if (needle_.Bytes().empty()) return Here(Result::Kind::End, Position());
  Resume();
  uint64_t read = 0;
  for (Result result;;) {
    if (at_ < own_ && Scan(result)) return result;
    const uint64_t next = blockStart_ + own_;
    if (next >= Limit()) {
      atEnd_ = true;
      if (!pending_) return Here(Result::Kind::End, Position());
      // The text ends with the matched line, as far as it has arrived.
      pending_ = false;
      // If more of this line arrives later, it is passed over and not reported again.
      skipLine_ = true;
      return pendingResult_;
    }
    // The clock is asked only after a block has been read, so a call with bytes to spend moves
    // forward even when time is up. The byte limit is tested between blocks: 300 KiB allows two
    // blocks of 256 KiB.
    if (read >= budget.bytes || (read > 0 && budget.Expired())) {
      return Here(Result::Kind::Paused, Position());
    }
    if (!Load(next)) return Here(Result::Kind::End, Position());
    read += own_;
  }
}

}  // namespace quire::text
