/*
 * Serves reads within a remembered size, size_, and brings that size up to date only in Refresh,
 * so growth stays unseen until then.
 */
#include "text/file_source.h"

#include <algorithm>

namespace quire::text {

// The cache reads through file_ at each call, so after a Reopen its blocks come from the new file.
FileSource::FileSource(const std::string& path, size_t cacheBlocks)
    : path_(path),
      file_(std::make_unique<PreadFile>(path)),
      cache_([this](uint64_t offset, std::span<char> into) { return file_->ReadAt(offset, into); },
             cacheBlocks) {
  if (const auto identity = file_->Identity()) {
    identity_ = *identity;
    size_ = identity->size;
  }
}

size_t FileSource::ReadPassing(uint64_t offset, std::span<char> into) {
  if (offset >= size_) return 0;
  // With size_ 1000, offset 900 and room for 256, n is 100.
  const auto n = static_cast<size_t>(std::min<uint64_t>(into.size(), size_ - offset));
  return file_->ReadAt(offset, into.first(n));
}

FileSource::Change FileSource::Refresh() {
  const auto named = IdentityOfPath(path_);
  // When Reopen fails, the comparison below goes on with what file_ reports.
  if (named && !named->SameFile(identity_) && file_->Reopen(path_)) {
    identity_ = file_->Identity().value_or(*named);
    size_ = identity_.size;
    cache_.Forget();
    return Change::Replaced;
  }
  const auto now = file_->Identity();
  if (!now || now->size == size_) return Change::None;
  // A block read short at the old end is read again by the cache itself once the file is longer.
  const Change change = now->size > size_ ? Change::Grew : Change::Shrank;
  // Cached blocks may hold bytes from beyond the new end.
  if (change == Change::Shrank) cache_.Forget();
  size_ = now->size;
  identity_ = *now;
  return change;
}

}  // namespace quire::text
