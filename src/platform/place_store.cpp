#include "platform/place_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/process_signals.h"

namespace quire {
namespace {

// The digest's primes and round are those of XXH64.
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full,
                   kPrime3 = 0x165667B19E3779F9ull, kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr size_t kLanes = 4;
constexpr size_t kDigestDigits = 16;
constexpr std::string_view kMagic = "quire place 1\n";
// Ample for what KeepReady() writes: with top 65535 and hoffset 255 the four lines come to 14 + 22
// + 10 + 12 = 58 bytes.
constexpr off_t kLongestRecord = 128;

// The live stores, for the signal handler. A handler can reach no object, so this one registry
// is process-wide; it has room for a viewer of every book of a full shelf.
constexpr int kSlots = 64;
// Constant initialisation makes the slots null before any code runs, and atomic pointers let a
// handler read them in the middle of a change.
constinit std::array<std::atomic<const DiskPlaceStore*>, kSlots> liveStores{};

uint64_t Round(uint64_t lane, uint64_t input) {
  return std::rotl(lane + input * kPrime2, 31) * kPrime1;
}

bool IsHexDigest(std::string_view name) {
  return name.size() == kDigestDigits && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// "." digest "." process id ".tmp": a temporary record, left behind only by a process killed
// between its creation and its rename.
bool IsTemporaryRecord(std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  // The length is tested first so that the indexing below stays inside the name. The shape is
  // .0123456789abcdef.42.tmp, with the second dot at index 17 and the process id from index 18.
  if (name.size() < 1 + kDigestDigits + 1 + kSuffix.size() || name.front() != '.') return false;
  if (!name.ends_with(kSuffix) || name[1 + kDigestDigits] != '.') return false;
  std::string_view pid = name.substr(2 + kDigestDigits);
  pid.remove_suffix(kSuffix.size());
  return IsHexDigest(name.substr(1, kDigestDigits)) && !pid.empty() &&
         std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only async-signal-safe calls: a signal handler runs this.
void WriteRecordFile(const char* temp, const char* record, const char* bytes, size_t length) {
  // O_EXCL makes the open fail unless it creates the file, so nothing already at that name, a link
  // included, is written to.
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(temp, kFlags, 0600);
  if (fd < 0 && errno == EEXIST) {
    // Left by an earlier process of the same id that was killed before its rename.
    ::unlink(temp);
    fd = ::open(temp, kFlags, 0600);
  }
  if (fd < 0) return;
  bool written = WriteAll(fd, bytes, length);
  // close() stands on the left so that it runs even after a failed write; an error it reports
  // counts as a failed write too.
  written = ::close(fd) == 0 && written;
  // The rename replaces the old record in one step, so a reader finds the old record or the new
  // one but not a half-written one.
  if (!written || ::rename(temp, record) != 0) ::unlink(temp);
}

// Makes the directory and the ones above it, owner only, from the top down; true when it is there
// at the end. A path longer than the system takes is refused before anything is made.
bool MakeDirectories(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (path.size() >= PATH_MAX) return false;
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string above = path.substr(0, slash);
    if (::mkdir(above.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) && ::stat(path.c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

// Takes one line, label and number, off the front of text: "top 120\nhoffset 4\n" with the label
// "top " gives 120 and leaves "hoffset 4\n". On failure the label may already be gone, so the
// caller must give up on the text.
bool TakeNumber(std::string_view& text, std::string_view label, unsigned limit, unsigned& value) {
  if (!text.starts_with(label)) return false;
  text.remove_prefix(label.size());
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() || value > limit || end == text.end() ||
      *end != '\n') {
    return false;
  }
  text.remove_prefix(static_cast<size_t>(end - text.data()) + 1);
  return true;
}

std::optional<ReadingPlace> ParseRecord(std::string_view text, std::string_view digest) {
  if (!text.starts_with(kMagic)) return std::nullopt;
  text.remove_prefix(kMagic.size());
  const std::string bookLine = "book " + std::string(digest) + "\n";
  if (!text.starts_with(bookLine)) return std::nullopt;
  text.remove_prefix(bookLine.size());
  unsigned top = 0, offset = 0;
  if (!TakeNumber(text, "top ", INT32_MAX, top) || top == 0 ||
      !TakeNumber(text, "hoffset ", INT_MAX, offset) || !text.empty()) {
    return std::nullopt;
  }
  return ReadingPlace{static_cast<int32_t>(top), static_cast<int>(offset)};
}

}  // namespace

// Takes 32 bytes a turn, 8 to each lane, then folds in the lanes and the leftover bytes: 70 bytes
// make two turns and 6 single bytes. The result names the record file, so any change to the
// calculation loses sight of the places already saved.
uint64_t ImageDigest(std::span<const uint8_t> image) {
  std::array<uint64_t, kLanes> lanes = {kPrime1, kPrime2, kPrime3, kPrime4};
  size_t i = 0;
  for (; i + kLanes * sizeof(uint64_t) <= image.size(); i += kLanes * sizeof(uint64_t)) {
    for (size_t lane = 0; lane < kLanes; ++lane) {
      uint64_t word;
      // Copied with memcpy because the image need not be aligned for 64-bit reads.
      std::memcpy(&word, image.data() + i + lane * sizeof word, sizeof word);
      lanes[lane] = Round(lanes[lane], word);
    }
  }
  uint64_t digest = image.size();
  for (uint64_t lane : lanes)
    digest = Round(digest, lane);
  for (; i < image.size(); ++i)
    digest = Round(digest, image[i]);
  // The finaliser of splitmix64: every bit of the input reaches every bit of the digest.
  digest = (digest ^ (digest >> 30)) * 0xBF58476D1CE4E5B9ull;
  digest = (digest ^ (digest >> 27)) * 0x94D049BB133111EBull;
  return digest ^ (digest >> 31);
}

std::optional<std::string> PlacesDirectoryFromEnvironment() {
  if (::strcasecmp(EnvironmentValue("QUIRE_STATE").c_str(), "off") == 0) return std::nullopt;
  const std::string state = EnvironmentValue("XDG_STATE_HOME");
  // A relative value is passed over in favour of HOME. No directory at all means that places are
  // neither read nor saved.
  if (state.starts_with('/')) return state + "/quire/places";
  const std::string home = EnvironmentValue("HOME");
  if (!home.starts_with('/')) return std::nullopt;
  return home + "/.local/state/quire/places";
}

DiskPlaceStore::DiskPlaceStore(std::optional<std::string> directory, uint64_t digest,
                               size_t keptRecords)
    : directory_(std::move(directory)), keptRecords_(keptRecords) {
  char hex[kDigestDigits + 1];
  // Padded with zeros to 16 digits, the length IsHexDigest demands: 2Ah gives 000000000000002a.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
  digest_ = hex;
  if (directory_) {
    recordPath_ = *directory_ + "/" + digest_;
    // The process id keeps two processes with the same book from sharing a temporary file. Both
    // paths are built here because a signal handler may not allocate memory.
    tempPath_ = *directory_ + "/." + digest_ + "." + std::to_string(::getpid()) + ".tmp";
  }
}

DiskPlaceStore::~DiskPlaceStore() {
  for (auto& slot : liveStores) {
    // Set anew for each slot, since a failed exchange overwrites it with the slot's value.
    const DiskPlaceStore* self = this;
    slot.compare_exchange_strong(self, nullptr);
  }
  // The fatal step serves all the stores in the list, so it is withdrawn only when none is left.
  const bool anyLeft = std::any_of(liveStores.begin(), liveStores.end(),
                                   [](const auto& slot) { return slot.load() != nullptr; });
  if (prepared_ && !anyLeft)
    process_signals::SetFatalStep(FatalStep::kSavePlaces, nullptr, nullptr);
}

std::optional<ReadingPlace> DiskPlaceStore::RecordedPlace() {
  if (!directory_) return std::nullopt;
  // Non-blocking, so that a FIFO or a device in the record's place cannot hold the viewer in
  // open or read: only a regular file is read as a record.
  int fd = ::open(recordPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLongestRecord) {
    text.resize(static_cast<size_t>(kLongestRecord) + 1);
    ssize_t n = ::read(fd, text.data(), text.size());
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  ::close(fd);
  return ParseRecord(text, digest_);
}

void DiskPlaceStore::KeepReady(ReadingPlace place) {
  if (!Prepare()) return;
  const int next = ready_ == 0 ? 1 : 0;
  Record& record = records_[next];
  // Made on every move, so without the C library's formatting, which costs more than the rest.
  char* out = record.bytes.data();
  char* const end = out + record.bytes.size();
  auto text = [&out, end](std::string_view part) {
    out = std::copy_n(part.data(), std::min(part.size(), static_cast<size_t>(end - out)), out);
  };
  auto number = [&out, end](int value) { out = std::to_chars(out, end, value).ptr; };
  text(kMagic);
  text("book ");
  text(digest_);
  text("\ntop ");
  number(place.TopLine);
  text("\nhoffset ");
  number(place.HOffset);
  text("\n");
  record.length = static_cast<size_t>(out - record.bytes.data());
  ready_ = next;
}

void DiskPlaceStore::SaveReadyRecord() {
  if (!usable_) return;
  // Writing comes first so that the new record counts towards the limit. The signal handler does
  // this step alone, as the clearing out allocates memory.
  WriteReadyRecord();
  RemoveOldestRecords();
}

void DiskPlaceStore::WriteReadyRecord() const {
  // Read once, so the test and the index use the same value. A negative one means that no record
  // has been made yet.
  const int ready = ready_;
  if (ready < 0) return;
  const Record& record = records_[static_cast<size_t>(ready)];
  WriteRecordFile(tempPath_.c_str(), recordPath_.c_str(), record.bytes.data(), record.length);
}

// Once: the directory made and this store entered for the signal handler.
bool DiskPlaceStore::Prepare() {
  if (prepared_) return usable_;
  // Set before the attempt, so a directory that could not be made is not tried again at each
  // KeepReady().
  prepared_ = true;
  usable_ = directory_ && MakeDirectories(*directory_);
  if (!usable_) return false;
  for (auto& slot : liveStores) {
    const DiskPlaceStore* empty = nullptr;
    // Claims the first free slot. A store that finds none is still written by SaveReadyRecord(),
    // though not by the handler.
    if (slot.compare_exchange_strong(empty, this)) break;
  }
  process_signals::SetFatalStep(
      FatalStep::kSavePlaces, [](void*) { WriteReadyPlaces(); }, nullptr);
  return true;
}

// Records and left-behind temporary records beyond the limit go, the oldest first; other
// entries of the directory are not touched.
void DiskPlaceStore::RemoveOldestRecords() const {
  DIR* dir = ::opendir(directory_->c_str());
  if (dir == nullptr) return;
  std::vector<std::pair<struct timespec, std::string>> entries;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!IsHexDigest(name) && !IsTemporaryRecord(name)) continue;
    struct stat st {};
    // A link is judged by its own time, and an entry that has vanished since it was listed is
    // skipped.
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entries.emplace_back(st.st_mtim, std::string(name));
  }
  ::closedir(dir);
  if (entries.size() <= keptRecords_) return;
  auto older = [](const auto& a, const auto& b) {
    return std::pair(a.first.tv_sec, a.first.tv_nsec) < std::pair(b.first.tv_sec, b.first.tv_nsec);
  };
  const size_t surplus = entries.size() - keptRecords_;
  // Just the surplus needs to be in order: with 12 entries and a limit of 10, the 2 oldest are
  // moved to the front.
  std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(surplus),
                    entries.end(), older);
  for (size_t i = 0; i < surplus; ++i) {
    // This book's own record stays even when it is among the oldest; one more than the limit is
    // then left.
    if (entries[i].second != digest_) ::unlink((*directory_ + "/" + entries[i].second).c_str());
  }
}

// Runs inside the signal handler, so it does no more than load pointers and write bytes prepared
// earlier.
void WriteReadyPlaces() {
  for (const auto& slot : liveStores) {
    if (const DiskPlaceStore* store = slot.load()) store->WriteReadyRecord();
  }
}

}  // namespace quire
