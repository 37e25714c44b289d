/*
 * Recognises zip and EPUB containers from their first bytes and reads entries through libzip,
 * within limits on their number, their single size and their total size. The constructor opens the
 * archive over the caller's bytes; reading by name goes through Find to reading by index, where
 * the limits on size are applied. The total is kept across reads in unpacked_, with read_ holding
 * the entries already counted. Failures are thrown as ArchiveError or DamagedEntry, while a name
 * that is not there gives nullopt.
 */
#include "authoring/zip_archive.h"

#include <zip.h>

#include <cstdint>
#include <memory>

namespace quire::authoring {

namespace {

constexpr std::string_view kZipMagic = "PK\x03\x04";
constexpr std::string_view kMimetypeName = "mimetype";
constexpr std::string_view kEpubMimetype = "application/epub+zip";

std::string Megabytes(size_t bytes) {
  return std::to_string(bytes >> 20) + " MB";
}

// Reads two bytes, low one first: 08 00 is 8. The casts to uint8_t keep a byte of 0x80 or more
// from being sign-extended. The caller makes sure that `at` + 1 lies inside `bytes`.
uint16_t Little16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                     << 8);
}

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

bool IsZipArchive(std::string_view bytes) {
  return bytes.starts_with(kZipMagic);
}

// The local header of the first entry: its method at 8, name length at 26, extra length at 28,
// the name at 30 and its data after the extra field.
bool IsEpubContainer(std::string_view bytes) {
  constexpr size_t kNameAt = 30;
  // At least 38 bytes (30 + 8) are there from here on, which covers the fixed fields read below.
  if (!IsZipArchive(bytes) || bytes.size() < kNameAt + kMimetypeName.size()) return false;
  // Method 0 means stored: only then does the media type stand in the bytes as plain text to
  // compare.
  if (Little16(bytes, 8) != 0 || Little16(bytes, 26) != kMimetypeName.size()) return false;
  if (bytes.substr(kNameAt, kMimetypeName.size()) != kMimetypeName) return false;
  // Without an extra field the data starts at 38. A long one can point past the end, where substr
  // would throw, so the size is compared first.
  const size_t data = kNameAt + kMimetypeName.size() + Little16(bytes, 28);
  return data <= bytes.size() && bytes.substr(data).starts_with(kEpubMimetype);
}

ZipArchive::ZipArchive(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller: libzip does not copy it, so `bytes` must outlive the
  // archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source != nullptr) archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive_ == nullptr) {
    // Copied before zip_error_fini, which frees the text it comes from.
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    // An opened archive owns its source; after a failed open it still belongs to this code.
    if (source != nullptr) zip_source_free(source);
    throw ArchiveError("not a zip archive (" + reason + ")");
  }
  zip_error_fini(&error);
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  count_ = count < 0 ? 0 : static_cast<size_t>(count);
  if (count_ > kMaxEntries) {
    // The destructor does not run when a constructor throws, so the archive is closed here.
    zip_discard(archive_);
    throw ArchiveError("the archive holds " + std::to_string(count_) + " entries, more than the " +
                       std::to_string(kMaxEntries) + " Quire reads");
  }
}

ZipArchive::~ZipArchive() {
  zip_discard(archive_);
}

std::string ZipArchive::Name(size_t index) const {
  const char* name = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
  return name != nullptr ? name : "";
}

std::optional<size_t> ZipArchive::Find(const std::string& name) const {
  // The exact name is tried first, so that of two entries differing only in case the one asked for
  // is found.
  zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) index = zip_name_locate(archive_, name.c_str(), ZIP_FL_ENC_RAW | ZIP_FL_NOCASE);
  if (index < 0) return std::nullopt;
  return static_cast<size_t>(index);
}

std::optional<std::string> ZipArchive::Read(const std::string& name) {
  const std::optional<size_t> index = Find(name);
  if (!index) return std::nullopt;
  return Read(*index);
}

// The recorded size is checked before anything is unpacked, and no more than it is unpacked:
// one byte past it means the record lies, and the entry is refused as a bomb would be.
std::string ZipArchive::Read(size_t index) {
  const std::string name = Name(index);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
    throw DamagedEntry(name + " cannot be read: its record is damaged");
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE)
    throw ArchiveError(name + " is encrypted: its text cannot be read");
  if (stat.size > kMaxEntryBytes) {
    throw ArchiveError(name + " would unpack to " + std::to_string(stat.size) +
                       " bytes, more than the " + Megabytes(kMaxEntryBytes) +
                       " Quire unpacks of one entry; not unpacked");
  }
  const auto size = static_cast<size_t>(stat.size);
  // An entry read again does not count towards the total a second time.
  const bool counted = read_.contains(index);
  if (!counted && unpacked_ + size > kMaxTotalBytes) {
    throw ArchiveError("the entries would unpack to more than the " + Megabytes(kMaxTotalBytes) +
                       " Quire unpacks of one archive; not unpacked");
  }
  const std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_, index, 0));
  if (!file) throw DamagedEntry(name + " cannot be unpacked: " + zip_strerror(archive_));
  // The extra byte is the test: for a recorded size of 100 the buffer takes 101, and filling it
  // shows that the entry is longer. The buffer never grows past that.
  std::string bytes(size + 1, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    // One call may give fewer bytes than asked for, so reading goes on until the end of the entry
    // or a full buffer.
    const zip_int64_t n = zip_fread(file.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0) throw DamagedEntry(name + " cannot be unpacked: " + zip_file_strerror(file.get()));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > size) {
    throw ArchiveError(name + " unpacks to more than the " + std::to_string(size) +
                       " bytes its record gives; not unpacked");
  }
  // Counted only after a complete read, by the bytes really unpacked; an attempt that throws
  // leaves the total as it was.
  if (!counted) {
    unpacked_ += got;
    read_.insert(index);
  }
  // Drops the extra byte, and the unused rest when the entry was shorter than recorded.
  bytes.resize(got);
  return bytes;
}

}  // namespace quire::authoring
