// The bytes of a pipe (standard input), read without ever waiting for them, as far as the caller
// asks: what the view, a find or End needs and a bounded amount ahead, so that an endless producer
// costs nothing once that is read. The first memoryBytes are held in memory; the rest goes to an
// unlinked temporary file, up to a cap. At the cap, on a full disk or on a failed read, reading
// stops with a message for the viewer and everything read so far stays readable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spill_file.h"
#include "text/block_cache.h"
#include "text/byte_source.h"

namespace quire::text {

struct PipeLimits {
  uint64_t memoryBytes = uint64_t{64} << 20;
  uint64_t capBytes = uint64_t{1} << 30;
  std::string spillDirectory = "/tmp";

  // The cap from QUIRE_PIPE_LIMIT (a number of bytes; the default when unset or not a number),
  // the directory from TMPDIR.
  static PipeLimits FromEnvironment();
};

// The number that QUIRE_PIPE_LIMIT spells, or nothing when it is not a positive whole number.
std::optional<uint64_t> ParseByteCount(std::string_view text);

class PipeSource : public ByteSource {
 public:
  // Reads fd, which it then owns: closed when reading stops, or with the source.
  PipeSource(int fd, PipeLimits limits);
  ~PipeSource() override;
  PipeSource(const PipeSource&) = delete;
  PipeSource& operator=(const PipeSource&) = delete;

  uint64_t Size() const override { return size_; }
  bool Complete() const override { return fd_ < 0; }
  std::string_view View(uint64_t offset) override;
  size_t ReadPassing(uint64_t offset, std::span<char> into) override;

  // Reads what the pipe holds now, without waiting, until maxBytes more have come or none is
  // there; the count read.
  uint64_t ReadAvailable(uint64_t maxBytes);
  // The descriptor to poll for more, -1 once reading has stopped.
  int Fd() const { return fd_; }
  // Why reading stopped before the pipe's end (the cap, a full disk, a failed read); empty
  // while it goes on and after the end.
  const std::string& Message() const { return message_; }
  // The bytes held in memory, for the bounds on memory.
  size_t HeldBytes() const;

 private:
  static constexpr size_t kChunkBytes = size_t{1} << 20;
  // One read into memory or into the spill file; false when there was nothing or reading stopped.
  bool ReadOnce(uint64_t most, uint64_t& read);
  bool ToSpill(std::span<const char> bytes);
  void Stop(std::string message);

  int fd_;
  PipeLimits limits_;
  uint64_t size_ = 0;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::unique_ptr<SpillFile> spill_;
  std::unique_ptr<char[]> scratch_;
  BlockCache spillCache_;
  std::string message_;
};

}  // namespace quire::text
