// A zip archive (an EPUB, a zipped FB2) read from memory through libzip: never unpacked to disk,
// and the names of its entries never reach the file system; they are only looked up among the
// archive's own. What is unpacked is bounded, so that a zip bomb is reported, not expanded: at
// most kMaxEntries entries, kMaxEntryBytes for one entry (as recorded and as it unpacks), and
// kMaxTotalBytes for every entry read together (each counted once, however often it is read).
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

struct zip;

namespace quire::authoring {

// The archive cannot be read at all, or reading it would cross a limit: the reader stops.
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One entry cannot be unpacked (its data is damaged); the others may still be read.
class DamagedEntry : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ZipArchive {
 public:
  static constexpr size_t kMaxEntries = 10000;
  static constexpr size_t kMaxEntryBytes = size_t{16} << 20;
  static constexpr size_t kMaxTotalBytes = size_t{64} << 20;

  // The archive over bytes that outlive it; ArchiveError when they are no zip archive or hold
  // more entries than kMaxEntries.
  explicit ZipArchive(std::string_view bytes);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  size_t Count() const { return count_; }
  // The name of the entry at index, as the archive records it.
  std::string Name(size_t index) const;
  // The index of the entry of this name: exactly, else in another case; nothing when none.
  std::optional<size_t> Find(const std::string& name) const;
  // The unpacked bytes of an entry; nothing when there is none of the name. ArchiveError when it
  // is encrypted or would cross a limit, DamagedEntry when its data is damaged.
  std::optional<std::string> Read(const std::string& name);
  std::string Read(size_t index);

 private:
  zip* archive_ = nullptr;
  size_t count_ = 0;
  size_t unpacked_ = 0;     // the bytes of every entry read so far
  std::set<size_t> read_;  // the entries counted in unpacked_
};

// True when the bytes are an EPUB by their first entry: "mimetype", stored, holding
// "application/epub+zip", as the EPUB container puts it.
bool IsEpubContainer(std::string_view bytes);

// True when the bytes begin as a zip archive does.
bool IsZipArchive(std::string_view bytes);

}  // namespace quire::authoring
