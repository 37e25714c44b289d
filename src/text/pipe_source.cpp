/*
 * Drains a descriptor without waiting and keeps the bytes readable by offset. ReadAvailable
 * repeats single reads, which fill memory chunks up to memoryBytes and after that pass through
 * scratch_ into the spill file. size_ counts both parts, so a byte at or past memoryBytes lies in
 * the file at its offset less memoryBytes. Stop ends reading for good, and leaves what is stored
 * in place.
 */
#include "text/pipe_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files.h"
#include "platform/pipe_read.h"

namespace quire::text {
namespace {

constexpr size_t kSpillReadBytes = 64 * 1024;

}  // namespace

std::optional<uint64_t> ParseByteCount(std::string_view text) {
  // Nineteen digits stay below 2^64, so the sum cannot overflow. Signs and blanks are refused,
  // leading zeros are not: "007" is 7.
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value == 0) return std::nullopt;
  return value;
}

PipeLimits PipeLimits::FromEnvironment() {
  PipeLimits limits;
  if (const auto cap = ParseByteCount(EnvironmentValue("QUIRE_PIPE_LIMIT"))) limits.capBytes = *cap;
  limits.spillDirectory = TemporaryDirectoryFromEnvironment();
  return limits;
}

PipeSource::PipeSource(int fd, PipeLimits limits)
    : fd_(fd),
      limits_(std::move(limits)),
      spillCache_([this](uint64_t offset, std::span<char> into) {
        // Looks at spill_ on each call, because the file is created only when the first byte past
        // memoryBytes arrives.
        return spill_ ? spill_->ReadAt(offset, into) : 0;
      }) {}

PipeSource::~PipeSource() {
  CloseDescriptor(fd_);
}

size_t PipeSource::HeldBytes() const {
  size_t held = spillCache_.HeldBytes();
  for (uint64_t i = 0; i < chunks_.size(); ++i)
    held +=
        static_cast<size_t>(std::min<uint64_t>(kChunkBytes, limits_.memoryBytes - i * kChunkBytes));
  return held;
}

void PipeSource::Stop(std::string message) {
  message_ = std::move(message);
  CloseDescriptor(fd_);
  // A negative fd_ is what Complete reports and what makes ReadOnce return at once.
  fd_ = -1;
}

bool PipeSource::ToSpill(std::span<const char> bytes) {
  if (!spill_) {
    int error = 0;
    spill_ = SpillFile::Create(limits_.spillDirectory, error);
    if (!spill_) {
      Stop("Standard input stopped: no temporary file in " + limits_.spillDirectory + ": " +
           ErrorText(error));
      return false;
    }
  }
  const SpillFile::Written written = spill_->Append(bytes);
  // What was written before an error counts as well: if 40 KB of 64 KB fit on the disk, size_
  // grows by 40 KB and those stay readable.
  size_ += written.bytes;
  if (written.error == 0) return true;
  Stop(written.error == ENOSPC ? "Standard input stopped: the disk is full"
                               : "Standard input stopped: " + ErrorText(written.error));
  return false;
}

bool PipeSource::ReadOnce(uint64_t most, uint64_t& read) {
  if (fd_ < 0) return false;
  if (size_ >= limits_.capBytes) {
    // At the cap: a byte more says that the producer goes on, the end that it does not.
    char probe = 0;
    const PipeRead r = ReadWithoutWaiting(fd_, {&probe, 1});
    if (r.state == PipeRead::State::Data) {
      Stop("Standard input stopped at QUIRE_PIPE_LIMIT, " + std::to_string(limits_.capBytes) +
           " bytes");
    } else if (r.state != PipeRead::State::Empty) {
      // An end of input exactly at the cap is a normal end, with an empty message.
      Stop(r.state == PipeRead::State::Failed ? "Standard input: " + ErrorText(r.error) : "");
    }
    return false;
  }
  const uint64_t room = std::min(most, limits_.capBytes - size_);
  std::span<char> into;
  const bool inMemory = size_ < limits_.memoryBytes;
  if (inMemory) {
    const uint64_t index = size_ / kChunkBytes;
    const auto length = static_cast<size_t>(
        std::min<uint64_t>(kChunkBytes, limits_.memoryBytes - index * kChunkBytes));
    // A chunk gets its full length at once and never moves, so views into it hold while chunks_
    // grows. When the read then finds nothing, the next call uses the same chunk.
    if (index == chunks_.size()) chunks_.push_back(std::make_unique<char[]>(length));
    const auto within = static_cast<size_t>(size_ % kChunkBytes);
    into = {chunks_[index].get() + within, std::min<size_t>(length - within, room)};
  } else {
    if (!scratch_) scratch_ = std::make_unique<char[]>(kSpillReadBytes);
    into = {scratch_.get(), std::min<size_t>(kSpillReadBytes, room)};
  }
  const PipeRead r = ReadWithoutWaiting(fd_, into);
  if (r.state == PipeRead::State::Empty) return false;
  if (r.state != PipeRead::State::Data) {
    Stop(r.state == PipeRead::State::Failed ? "Standard input: " + ErrorText(r.error) : "");
    return false;
  }
  // Counts what left the pipe, even if the spill file then takes less of it.
  read += r.bytes;
  if (inMemory) {
    size_ += r.bytes;
    return true;
  }
  return ToSpill(into.first(r.bytes));
}

uint64_t PipeSource::ReadAvailable(uint64_t maxBytes) {
  uint64_t read = 0;
  while (read < maxBytes) {
    if (!ReadOnce(maxBytes - read, read)) break;
  }
  return read;
}

std::string_view PipeSource::View(uint64_t offset) {
  if (offset >= size_) return {};
  if (offset < limits_.memoryBytes) {
    const uint64_t index = offset / kChunkBytes;
    // A view stops at its chunk's end, so callers must loop: with 3 MB held in memory, offset 1.5
    // MB gives 512 KB.
    const uint64_t end = std::min({size_, limits_.memoryBytes, (index + 1) * kChunkBytes});
    return {chunks_[index].get() + offset % kChunkBytes, static_cast<size_t>(end - offset)};
  }
  return spillCache_.View(offset - limits_.memoryBytes, size_ - limits_.memoryBytes);
}

size_t PipeSource::ReadPassing(uint64_t offset, std::span<char> into) {
  size_t done = 0;
  while (done < into.size() && offset + done < std::min(size_, limits_.memoryBytes)) {
    const std::string_view piece = View(offset + done);
    const size_t n = std::min(piece.size(), into.size() - done);
    std::memcpy(into.data() + done, piece.data(), n);
    done += n;
  }
  // Reads the file directly, past spillCache_. With memoryBytes at 64 MB, 100 bytes from 10 below
  // it are 10 from the last chunk and 90 from file offset 0.
  if (done < into.size() && offset + done < size_ && spill_) {
    done += spill_->ReadAt(offset + done - limits_.memoryBytes, into.subspan(done));
  }
  return done;
}

}  // namespace quire::text
