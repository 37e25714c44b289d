/*
 * Counts the newlines of a byte source block by block, then answers where a line starts, how long
 * it is and which line holds a byte. IndexTo reads blocks into scratch_ and passes them to the
 * counting code, which appends to the two tables and moves indexed_, newlines_ and lastLineStart_
 * on. Queries cover only what is counted so far, and walk through the source's View from a
 * checkpoint or the remembered line. Both tables grow in text order, which the binary searches
 * rely on.
 */
#include "text/line_index.h"

#include <algorithm>
#include <cmath>

#include "text/newline_count.h"

namespace quire::text {

LineIndex::LineIndex(ByteSource& source, Options options) : source_(source), options_(options) {
  // At least 1 each: newlines_ is taken modulo linesPerCheckpoint, an empty scratch buffer could
  // take no bytes, and a limit of 0 would never be met by a newline found.
  options_.linesPerCheckpoint = std::max<uint32_t>(options_.linesPerCheckpoint, 1);
  options_.scratchBytes = std::max<size_t>(options_.scratchBytes, 1);
  options_.maxLines = std::max<uint32_t>(options_.maxLines, 1);
}

// Final lets a goal past the end count as reached; End(), with both fields at their maximum,
// relies on it.
bool LineIndex::Reached(const Goal& goal) const {
  return Final() || newlines_ >= goal.line || indexed_ >= goal.byte;
}

LineIndex::Progress LineIndex::IndexTo(Goal goal, const Budget& budget) {
  if (!scratch_) scratch_ = std::make_unique_for_overwrite<char[]>(options_.scratchBytes);
  Progress progress;
  while (!(progress.reached = Reached(goal))) {
    const uint64_t size = source_.Size();
    if (indexed_ >= size) {
      progress.starved = true;
      break;
    }
    // The byte budget is tested before each read, so 0 reads nothing; the time only after a first
    // read. Leaving here sets neither reached nor starved.
    if (progress.bytesRead >= budget.bytes || (progress.bytesRead > 0 && budget.Expired())) break;
    const auto wanted = static_cast<size_t>(std::min(
        {uint64_t{options_.scratchBytes}, size - indexed_, budget.bytes - progress.bytesRead}));
    const size_t got = source_.ReadPassing(indexed_, {scratch_.get(), wanted});
    if (got == 0) {
      progress.starved = true;
      break;
    }
    Count({scratch_.get(), got});
    progress.bytesRead += got;
  }
  return progress;
}

void LineIndex::Count(std::string_view block) {
  // Pieces no longer than a long line, so that the first newline of each piece ends every line
  // of that length or more.
  for (size_t at = 0; at < block.size() && !limitReached_; at += kLongLineBytes)
    CountPiece(block.substr(at, kLongLineBytes), indexed_);
}

void LineIndex::CountPiece(std::string_view piece, uint64_t at) {
  const size_t firstNewline = piece.find('\n');
  if (firstNewline == std::string_view::npos) {
    indexed_ = at + piece.size();
    return;
  }
  // Only the first newline can end a long line, as two newlines in one piece are less than 64 KB
  // apart. This runs before newlines_ moves, so newlines_ + 1 is the line's number. A line begun
  // at 100 with its newline at 70 000 is stored with length 69 900.
  if (at + firstNewline - lastLineStart_ >= kLongLineBytes) {
    longLines_.push_back(
        {static_cast<uint32_t>(newlines_ + 1), lastLineStart_, at + firstNewline - lastLineStart_});
  }
  // One pass: to each checkpoint in turn, then the newlines after the last one counted.
  const uint32_t every = options_.linesPerCheckpoint;
  size_t from = 0;
  for (;;) {
    const uint64_t toLimit = options_.maxLines - newlines_;
    const uint64_t toCheckpoint = every - newlines_ % every;
    const auto need = static_cast<size_t>(std::min(toLimit, toCheckpoint));
    size_t counted = 0;
    const size_t found = NthNewline(piece.substr(from), need, &counted);
    if (found == std::string_view::npos) {
      newlines_ += counted;
      break;
    }
    from += found + 1;
    newlines_ += need;
    if (need == toCheckpoint) checkpoints_.push_back(at + from);
    if (need == toLimit) {
      limitReached_ = true;
      // Cut after the last newline allowed, so that indexed_ and lastLineStart_ come out equal and
      // LineCount sees no further line begun.
      piece = piece.substr(0, from);
      break;
    }
  }
  lastLineStart_ = at + piece.rfind('\n') + 1;
  indexed_ = at + piece.size();
}

uint32_t LineIndex::LineCount() const {
  // An unfinished last line counts once it has a byte: "a\nb" has 2 lines, "a\n" has 1.
  const uint64_t begun = newlines_ + (lastLineStart_ < indexed_ ? 1 : 0);
  return static_cast<uint32_t>(std::min<uint64_t>(begun, options_.maxLines));
}

bool LineIndex::Final() const {
  return limitReached_ || (indexed_ >= source_.Size() && source_.Complete());
}

const LineIndex::LongLine* LineIndex::LongLineNumbered(uint32_t n) const {
  const auto found = std::lower_bound(longLines_.begin(), longLines_.end(), n,
                                      [](const LongLine& l, uint32_t v) { return l.line < v; });
  return found != longLines_.end() && found->line == n ? &*found : nullptr;
}

uint64_t LineIndex::SkipLines(uint64_t offset, uint32_t line, uint32_t count) {
  while (count > 0) {
    if (const LongLine* l = LongLineNumbered(line)) {
      offset = l->offset + l->length + 1;
      ++line;
      --count;
      continue;
    }
    const auto next = std::lower_bound(longLines_.begin(), longLines_.end(), line,
                                       [](const LongLine& l, uint32_t v) { return l.line < v; });
    // The current line is not a long one here, so next lies beyond it and the run is at least 1.
    uint32_t run = next == longLines_.end() ? count : std::min(count, next->line - line);
    while (run > 0) {
      const std::string_view view = source_.View(offset);
      if (view.empty()) return offset;
      const size_t at = NthNewline(view, run);
      const auto passed =
          static_cast<uint32_t>(at != std::string_view::npos ? run : CountNewlines(view));
      offset += at != std::string_view::npos ? at + 1 : view.size();
      run -= passed;
      line += passed;
      count -= passed;
    }
  }
  return offset;
}

uint32_t LineIndex::LinesBetween(uint64_t from, uint64_t to) {
  // No newline follows the start of the last line begun, however long it is.
  to = std::min(to, lastLineStart_);
  uint64_t count = 0;
  auto next = std::lower_bound(longLines_.begin(), longLines_.end(), from,
                               [](const LongLine& l, uint64_t v) { return l.offset < v; });
  while (from < to) {
    const uint64_t end = next == longLines_.end() ? to : std::min(to, next->offset);
    while (from < end) {
      std::string_view view = source_.View(from);
      if (view.empty()) return static_cast<uint32_t>(count);
      view = view.substr(0, static_cast<size_t>(std::min<uint64_t>(view.size(), end - from)));
      count += CountNewlines(view);
      from += view.size();
    }
    // The order matters: without a next long line, end was to, so the first test stops before next
    // is read. A long line's newline stands at offset + length and counts only when to is past it:
    // for offset 100 and length 70 000, from to = 70 101 on.
    if (from >= to || to <= next->offset + next->length) break;
    from = next->offset + next->length + 1;
    ++count;
    ++next;
  }
  return static_cast<uint32_t>(count);
}

std::optional<uint64_t> LineIndex::LineOffset(uint32_t n) {
  if (n == 0 || n > LineCount()) return std::nullopt;
  const uint32_t every = options_.linesPerCheckpoint;
  const uint32_t checkpoint = (n - 1) / every;
  uint32_t line = checkpoint * every + 1;
  uint64_t offset = checkpoints_[checkpoint];
  if (memoLine_ <= n && memoLine_ > line) {
    line = memoLine_;
    offset = memoOffset_;
  }
  offset = SkipLines(offset, line, n - line);
  memoLine_ = n;
  memoOffset_ = offset;
  return offset;
}

std::optional<LineIndex::Extent> LineIndex::LineExtent(uint32_t n) {
  const std::optional<uint64_t> offset = LineOffset(n);
  if (!offset) return std::nullopt;
  if (const LongLine* l = LongLineNumbered(n)) return Extent{l->offset, l->length};
  // The last line has no newline yet: it ends where counting stands, and may grow with the next
  // IndexTo.
  if (n > newlines_) return Extent{*offset, indexed_ - *offset};
  for (uint64_t at = *offset;;) {
    const std::string_view view = source_.View(at);
    const size_t newline = view.find('\n');
    if (view.empty() || newline != std::string_view::npos) {
      return Extent{*offset, at + (view.empty() ? 0 : newline) - *offset};
    }
    at += view.size();
  }
}

std::string LineIndex::LineBytes(uint32_t n, uint64_t skip, size_t maxBytes) {
  const std::optional<Extent> extent = LineExtent(n);
  if (!extent || skip >= extent->length) return {};
  std::string bytes(static_cast<size_t>(std::min<uint64_t>(maxBytes, extent->length - skip)), '\0');
  bytes.resize(source_.Read(extent->offset + skip, bytes));
  return bytes;
}

uint32_t LineIndex::LineOf(uint64_t offset) {
  offset = std::min(offset, indexed_);
  const auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset);
  const auto checkpoint = static_cast<uint32_t>(after - checkpoints_.begin() - 1);
  uint32_t line = checkpoint * options_.linesPerCheckpoint + 1;
  uint64_t from = checkpoints_[checkpoint];
  if (memoOffset_ <= offset && memoOffset_ > from) {
    line = memoLine_;
    from = memoOffset_;
  }
  return line + LinesBetween(from, offset);
}

int LineIndex::PercentAt(uint64_t offset) const {
  const uint64_t size = source_.Size();
  if (size == 0) return 100;
  const double share = static_cast<double>(std::min(offset, size)) / static_cast<double>(size);
  return static_cast<int>(std::floor(100.0 * share + 0.5));
}

void LineIndex::Reset() {
  checkpoints_.assign(1, 0);
  longLines_.clear();
  indexed_ = newlines_ = lastLineStart_ = 0;
  limitReached_ = false;
  memoLine_ = 1;
  memoOffset_ = 0;
}

size_t LineIndex::MemoryBytes() const {
  return checkpoints_.capacity() * sizeof(uint64_t) + longLines_.capacity() * sizeof(LongLine) +
         (scratch_ ? options_.scratchBytes : 0);
}

}  // namespace quire::text
