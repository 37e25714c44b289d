/*
 * Provides the real system's places for set-aside memory: anonymous pages, an exclusively created
 * file and the release of a region's own pages. Open swap files are also listed in a process-wide
 * registry of fixed arrays, which the fatal step walks without allocating or touching an object.
 * The first registered file sets that step and the last one to go takes it away. Region memory
 * must be saved before Release, which drops it, and is usable again only after Retake.
 */
#include "platform/swap_store.h"

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstring>

#include "platform/files.h"
#include "platform/process_signals.h"

namespace quire {
namespace {

// The open swap files, for the fatal-signal step. A handler can reach no object, so this one
// registry is process-wide; it has room for several viewers in one process.
constexpr int kSlots = 8;
constexpr size_t kPathBytes = 4096;

// active counts the registered files whose objects still live, not the used slots:
// RemoveSwapFilesNow clears used but leaves active to the destructors.
struct CleanupRegistry {
  char paths[kSlots][kPathBytes];
  volatile sig_atomic_t used[kSlots];
  int active;
};
constinit CleanupRegistry registry{};

void DeleteSwapFilesStep(void*) {
  RemoveSwapFilesNow();
}

// The slot that now holds the path, or -1 when the path does not fit or every slot is taken.
int RegisterForCleanup(const std::string& path) {
  // The terminating null needs a byte too, so the longest path that fits has 4095 characters.
  if (path.size() >= kPathBytes) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (registry.used[slot]) continue;
    std::memcpy(registry.paths[slot], path.c_str(), path.size() + 1);
    if (registry.active++ == 0) {
      process_signals::SetFatalStep(FatalStep::kDeleteSwapFiles, DeleteSwapFilesStep, nullptr);
    }
    // Marked only after the path is complete, so a handler that breaks in earlier skips the slot
    // instead of unlinking a half-copied name.
    registry.used[slot] = 1;
    return slot;
  }
  return -1;
}

// Deletes the file unless a signal handler did already, and frees its slot.
void DeleteAndUnregister(int slot, const std::string& path) {
  // A file without a slot was never counted in active, so it is only unlinked here.
  if (slot < 0) {
    ::unlink(path.c_str());
    return;
  }
  // A cleared flag means the name is already gone; unlinking again could delete a newer file made
  // under the same path.
  if (registry.used[slot]) ::unlink(path.c_str());
  registry.used[slot] = 0;
  if (--registry.active == 0) {
    process_signals::SetFatalStep(FatalStep::kDeleteSwapFiles, nullptr, nullptr);
  }
}

class SystemSwapFile final : public SwapFile {
 public:
  // The parameter is moved from, so registration reads the member path_, which must stay declared
  // before slot_.
  SystemSwapFile(int fd, std::string path)
      : fd_(fd), path_(std::move(path)), slot_(RegisterForCleanup(path_)) {}
  ~SystemSwapFile() override {
    ::close(fd_);
    DeleteAndUnregister(slot_, path_);
  }
  SystemSwapFile(const SystemSwapFile&) = delete;
  SystemSwapFile& operator=(const SystemSwapFile&) = delete;

  bool Rewind() override { return ::lseek(fd_, 0, SEEK_SET) == 0; }

  bool Write(std::span<const uint8_t> bytes) override {
    return WriteAll(fd_, bytes.data(), bytes.size());
  }

  bool Read(std::span<uint8_t> bytes) override {
    // ReadAll may come back short at the end of the file; that counts as failure, as an error
    // does.
    return ReadAll(fd_, bytes.data(), bytes.size()) == static_cast<ptrdiff_t>(bytes.size());
  }

 private:
  int fd_;
  std::string path_;
  int slot_;
};

CalendarDay DayOf(std::time_t time) {
  std::tm local{};
  ::localtime_r(&time, &local);
  // tm_mon counts from 0, so January becomes 1.
  return {local.tm_mday, local.tm_mon + 1};
}

// The whole pages inside the region; only those belong to it alone.
std::span<uint8_t> WholePages(std::span<uint8_t> region) {
  auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  auto begin = reinterpret_cast<uintptr_t>(region.data());
  uintptr_t end = begin + region.size();
  // The start is rounded up and the end down. With 4096-byte pages, a region from 5000 to 15000
  // gives 8192 to 12288, one page; the neighbours' bytes on the edge pages stay untouched.
  uintptr_t first = (begin + page - 1) / page * page;
  uintptr_t last = end / page * page;
  // A region inside one page, say 5000 to 5100, gives first 8192 and last 4096; the subtraction
  // below would wrap.
  if (last <= first) return {};
  return {reinterpret_cast<uint8_t*>(first), last - first};
}

}  // namespace

void RemoveSwapFilesNow() noexcept {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!registry.used[slot]) continue;
    ::unlink(registry.paths[slot]);
    registry.used[slot] = 0;
  }
}

StoreSettings StoreSettingsFromEnvironment() {
  StoreSettings settings;
  settings.present = ::strcasecmp(EnvironmentValue("QUIRE_EMS").c_str(), "off") != 0;
  std::string pages = EnvironmentValue("QUIRE_EMS_PAGES");
  size_t limit = 0;
  auto [end, error] = std::from_chars(pages.data(), pages.data() + pages.size(), limit);
  // The whole text must be a number that fits: "64" sets the limit, while "64k" leaves the default
  // of 2048. "0" is accepted, and Allocate then refuses every request.
  if (!pages.empty() && error == std::errc() && end == pages.data() + pages.size()) {
    settings.pageLimit = limit;
  }
  return settings;
}

bool AnonymousStore::Allocate(size_t pages) {
  // A second allocation is refused until Free, since base_ and pages_ describe just one mapping.
  if (!settings_.present || base_ != nullptr || pages == 0 || pages > settings_.pageLimit) {
    return false;
  }
  void* memory = ::mmap(nullptr, pages * kStorePageBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  base_ = static_cast<uint8_t*>(memory);
  pages_ = pages;
  return true;
}

std::span<uint8_t> AnonymousStore::MapPage(size_t page) {
  if (base_ == nullptr || page >= pages_) return {};
  return {base_ + page * kStorePageBytes, kStorePageBytes};
}

void AnonymousStore::Free() {
  if (base_ == nullptr) return;
  ::munmap(base_, pages_ * kStorePageBytes);
  base_ = nullptr;
  pages_ = 0;
}

std::string SwapDirectoryFromEnvironment() {
  for (const char* name : {"QUIRE_SWAPDIR", "TMPDIR"}) {
    std::string value = EnvironmentValue(name);
    if (!value.empty()) return value;
  }
  return "/tmp";
}

std::optional<CalendarDay> SystemSwapDisk::EntryDay(const std::string& path) {
  struct stat st {};
  // lstat looks at the entry itself, so a link whose target is gone still counts as present.
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return DayOf(st.st_mtime);
}

bool SystemSwapDisk::Delete(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

int64_t SystemSwapDisk::FreeSpace(const std::string& directory) {
  struct statvfs fs {};
  if (::statvfs(directory.c_str(), &fs) != 0) return -1;
  // f_bavail leaves out the blocks reserved for the superuser and is counted in units of f_frsize.
  return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
}

std::unique_ptr<SwapFile> SystemSwapDisk::CreateExclusive(const std::string& path) {
  // An entry already under this name makes the call fail, so an old one has to be deleted first.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  return std::make_unique<SystemSwapFile>(fd, path);
}

CalendarDay SystemSwapDisk::Today() {
  return DayOf(clock_());
}

bool SystemRegionMemory::Release(std::span<uint8_t> region) {
  std::span<uint8_t> pages = WholePages(region);
  if (pages.empty()) return true;
  if (::mprotect(pages.data(), pages.size(), PROT_NONE) != 0) return false;
  // Access is closed before the contents are dropped; if dropping fails, access is opened again so
  // that false means the region can still be used.
  if (::madvise(pages.data(), pages.size(), MADV_DONTNEED) != 0) {
    ::mprotect(pages.data(), pages.size(), PROT_READ | PROT_WRITE);
    return false;
  }
  return true;
}

bool SystemRegionMemory::Retake(std::span<uint8_t> region) {
  std::span<uint8_t> pages = WholePages(region);
  // Retake must get the same region as Release, because the pages are worked out anew from its
  // bounds.
  return pages.empty() || ::mprotect(pages.data(), pages.size(), PROT_READ | PROT_WRITE) == 0;
}

}  // namespace quire
