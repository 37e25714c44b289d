// The bytes of a text file, read with pread into a bounded block cache (never mapped), and the
// following of a file that changes while it is shown: looked at again on request, it has grown
// (the new bytes are readable), shrunk or been replaced under its name (read again from the
// start, the cache given up).
#pragma once

#include <memory>
#include <string>

#include "platform/pread_file.h"
#include "text/block_cache.h"
#include "text/byte_source.h"

namespace quire::text {

class FileSource : public ByteSource {
 public:
  // A file that cannot be opened gives a source that is not open, of size 0; Error() says why.
  explicit FileSource(const std::string& path, size_t cacheBlocks = BlockCache::kDefaultBlocks);

  bool IsOpen() const { return file_->IsOpen(); }
  int Error() const { return file_->Error(); }
  const std::string& Path() const { return path_; }

  uint64_t Size() const override { return size_; }
  bool Complete() const override { return true; }
  std::string_view View(uint64_t offset) override { return cache_.View(offset, size_); }
  size_t ReadPassing(uint64_t offset, std::span<char> into) override;

  enum class Change {
    None,
    Grew,      // the bytes read before are unchanged; more follow them
    Shrank,    // cut short: to be read again from its start
    Replaced,  // another file under the same name now: to be read again from its start
  };
  // Looks at the file and its name again.
  Change Refresh();
  // The bytes held in the cache, for the bounds on memory.
  size_t CachedBytes() const { return cache_.HeldBytes(); }

 private:
  std::string path_;
  std::unique_ptr<PreadFile> file_;
  FileIdentity identity_;
  uint64_t size_ = 0;
  BlockCache cache_;
};

}  // namespace quire::text
