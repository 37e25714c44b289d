// Where the viewer's memory is set aside while a child program runs: the expanded-memory store
// (anonymous memory reserved in 16 KB pages and reached one page at a time), the swap file on
// disk (created exclusively, readable by its owner only, deleted when it is closed, also when the
// program is ended by a signal meanwhile), and the release of the swap region's memory to the
// system. Each is an interface so that tests put in stores, disks and clocks of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace quire {

inline constexpr size_t kStorePageBytes = 16384;

// Expanded memory: one allocation of whole pages at a time, reached page by page.
class ExpandedStore {
 public:
  virtual ~ExpandedStore() = default;

  // False when there is no store at all.
  virtual bool Present() const = 0;
  // Reserves `pages` pages; false when refused.
  virtual bool Allocate(size_t pages) = 0;
  // The 16 KB of logical page `page`; empty when it cannot be reached.
  virtual std::span<uint8_t> MapPage(size_t page) = 0;
  // Gives the pages back; nothing when none are held.
  virtual void Free() = 0;
};

// What QUIRE_EMS (off: no store) and QUIRE_EMS_PAGES (the most pages one allocation may take)
// ask for. Without a limit the store grants what LIM EMS could address: 2048 pages, 32 MB.
struct StoreSettings {
  bool present = true;
  size_t pageLimit = 2048;
};
StoreSettings StoreSettingsFromEnvironment();

class AnonymousStore final : public ExpandedStore {
 public:
  explicit AnonymousStore(StoreSettings settings) : settings_(settings) {}
  ~AnonymousStore() override { Free(); }
  AnonymousStore(const AnonymousStore&) = delete;
  AnonymousStore& operator=(const AnonymousStore&) = delete;

  bool Present() const override { return settings_.present; }
  bool Allocate(size_t pages) override;
  std::span<uint8_t> MapPage(size_t page) override;
  void Free() override;

 private:
  StoreSettings settings_;
  uint8_t* base_ = nullptr;
  size_t pages_ = 0;
};

// One open swap file. Destroying it closes and deletes the file.
class SwapFile {
 public:
  virtual ~SwapFile() = default;

  virtual bool Rewind() = 0;
  // Writes or reads all the bytes, in order from the file position; false when any is missing.
  virtual bool Write(std::span<const uint8_t> bytes) = 0;
  virtual bool Read(std::span<uint8_t> bytes) = 0;
};

// A day of the calendar as the swap file's staleness rule compares it: day 1 to 31, month 1 to 12.
struct CalendarDay {
  int day = 1;
  int month = 1;
};

// The disk side of the swap: the directory for the swap file, the entries found there, their
// dates, the free space and the creation of the file.
class SwapDisk {
 public:
  virtual ~SwapDisk() = default;

  virtual std::string SwapDirectory() const = 0;
  // The day of the last change of an entry of that name (of any kind, a link too); nothing when
  // there is none.
  virtual std::optional<CalendarDay> EntryDay(const std::string& path) = 0;
  // Deletes the entry; false when it could not be deleted.
  virtual bool Delete(const std::string& path) = 0;
  // Bytes free for the user on the file system of the directory; -1 when it cannot be told.
  virtual int64_t FreeSpace(const std::string& directory) = 0;
  // A new file of that name, never through an existing file or link; nothing when it cannot be
  // created.
  virtual std::unique_ptr<SwapFile> CreateExclusive(const std::string& path) = 0;
  virtual CalendarDay Today() = 0;
};

// QUIRE_SWAPDIR, else TMPDIR, else /tmp.
std::string SwapDirectoryFromEnvironment();

class SystemSwapDisk final : public SwapDisk {
 public:
  // `clock` gives the current time; local time decides the day.
  explicit SystemSwapDisk(
      std::string directory, std::function<std::time_t()> clock = [] { return std::time(nullptr); })
      : directory_(std::move(directory)), clock_(std::move(clock)) {}

  std::string SwapDirectory() const override { return directory_; }
  std::optional<CalendarDay> EntryDay(const std::string& path) override;
  bool Delete(const std::string& path) override;
  int64_t FreeSpace(const std::string& directory) override;
  std::unique_ptr<SwapFile> CreateExclusive(const std::string& path) override;
  CalendarDay Today() override;

 private:
  std::string directory_;
  std::function<std::time_t()> clock_;
};

// The memory of the swap region while the child runs: released to the system, then taken back.
class RegionMemory {
 public:
  virtual ~RegionMemory() = default;

  // Gives the region's memory to the system; false when it stayed as it was.
  virtual bool Release(std::span<uint8_t> region) = 0;
  // Makes the region usable again (its contents are then undefined); false when that failed.
  virtual bool Retake(std::span<uint8_t> region) = 0;
};

// Releases the whole pages of the region: their contents are dropped and any access faults
// until they are taken back.
class SystemRegionMemory final : public RegionMemory {
 public:
  bool Release(std::span<uint8_t> region) override;
  bool Retake(std::span<uint8_t> region) override;
};

// The three services the swap works with.
struct SwapServices {
  ExpandedStore& store;
  SwapDisk& disk;
  RegionMemory& memory;
};

// The services of the real system, set up from the environment.
class SystemSwapServices {
 public:
  SystemSwapServices()
      : store_(StoreSettingsFromEnvironment()), disk_(SwapDirectoryFromEnvironment()) {}
  SwapServices services() { return {store_, disk_, memory_}; }

 private:
  AnonymousStore store_;
  SystemSwapDisk disk_;
  SystemRegionMemory memory_;
};

// Deletes every swap file that is open at this moment. Safe to call from a signal handler; the
// swap files also delete themselves on the fatal signals (hang-up, interrupt, quit, termination,
// abort and the faults), before the signal goes on to whatever handled it before.
void RemoveSwapFilesNow() noexcept;

}  // namespace quire
