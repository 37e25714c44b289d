/*
 * Opens a file once and hands out byte ranges of it, copied by ReadAt or mapped by Map. Both check
 * the range against the size taken at construction, so bytes appended later stay out of reach.
 */
#include "platform/file_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace quire {

FileReader::FileReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
    size_ = static_cast<uint64_t>(st.st_size);
  } else if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FileMapping::~FileMapping() {
  ::munmap(base_, length_);
}

std::unique_ptr<FileMapping> FileReader::Map(uint64_t offset, size_t size) const {
  // Comparing with the bytes left after offset, instead of adding offset and size, keeps a huge
  // request from wrapping round. An empty range is refused because mmap takes no zero length.
  if (fd_ < 0 || offset > size_ || size > size_ - offset || size == 0) return nullptr;
  const auto page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  // mmap needs a page-aligned offset: with 4096-byte pages, offset 5000 gives start 4096 and skip
  // 904.
  const uint64_t start = offset / page * page;
  const auto skip = static_cast<size_t>(offset - start);
  void* base = ::mmap(nullptr, skip + size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd_,
                      static_cast<off_t>(start));
  if (base == MAP_FAILED) return nullptr;
  return std::make_unique<FileMapping>(base, skip + size, skip);
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileReader::ReadAt(uint64_t offset, std::span<uint8_t> into) const {
  if (fd_ < 0 || offset > size_ || into.size() > size_ - offset) return false;
  return PreadAll(fd_, into.data(), into.size(), offset) == static_cast<ptrdiff_t>(into.size());
}

}  // namespace quire
