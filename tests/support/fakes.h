// Stand-ins for the services around the viewer: a printer, text files, a process runner, a place
// store, and the swap store, disk and region memory of a child's run. They never touch the
// system, record what they are asked, and fail where a test tells them to. The printer, the text
// files and the runner keep a bounded record, so that a long run of a whole Viewer does not grow
// without limit.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/place_store.h"
#include "platform/printer_port.h"
#include "platform/process.h"
#include "platform/swap_store.h"
#include "platform/text_file.h"

namespace quire::testing {

// A printer that keeps what it is sent; `status` and `failing` choose its answers.
struct FakePrinter : PrinterPort {
  uint8_t Status() override { return status; }
  void BeginPrintout() override { ++printouts; }
  bool Write(std::string_view data) override {
    ++writes;
    if (failing) return false;
    sent += data.size();
    if (bytes.size() < kKeptBytes) bytes += data.substr(0, kKeptBytes - bytes.size());
    if (onFormFeed && data.find('\f') != std::string_view::npos) onFormFeed();
    return true;
  }
  void EndPrintout() override { ++ended; }

  // The first bytes sent are kept, to this many; `sent` counts them all.
  static constexpr size_t kKeptBytes = size_t{1} << 20;

  uint8_t status = printer_status::kReady;
  bool failing = false;
  std::function<void()> onFormFeed;  // lets a test type while the printout runs
  std::string bytes;
  size_t sent = 0;
  int writes = 0;
  int printouts = 0;
  int ended = 0;
};

// Text files held in memory: a name maps to its bytes; a file being written changes them only
// when it closes, and Restore leaves them as they were.
class FakeTextFiles : public TextFileSystem {
 public:
  bool Exists(const std::string& name) override { return files_.count(name) != 0; }
  std::unique_ptr<TextFile> Create(const std::string& name) override { return Open(name, {}); }
  std::unique_ptr<TextFile> Append(const std::string& name) override {
    auto found = files_.find(name);
    return Open(name, found == files_.end() ? std::string() : found->second);
  }
  bool Delete(const std::string& name) override { return files_.erase(name) != 0; }
  // The bytes of a file that was closed, or nothing.
  std::optional<std::string> Contents(const std::string& name) const {
    const auto found = files_.find(name);
    if (found == files_.end()) return std::nullopt;
    return found->second;
  }

  // Names refused by Create and Append, as a read-only file is.
  bool refuseWrites = false;
  // Writes fail once a file holds this many bytes; 0: never.
  size_t fullAt = 0;
  // A file is kept to this many bytes, so a long run does not grow without bound.
  static constexpr size_t kKeptBytes = 4096;

 private:
  class File : public TextFile {
   public:
    File(FakeTextFiles& owner, std::string name, std::string bytes)
        : owner_(owner), name_(std::move(name)), bytes_(std::move(bytes)) {}
    bool Write(std::string_view text) override { return Add(text); }
    bool WriteBytes(std::string_view bytes) override { return Add(bytes); }
    bool WriteLineEnd() override { return Add("\n"); }
    bool Close() override {
      if (bytes_.size() > kKeptBytes) bytes_.erase(0, bytes_.size() - kKeptBytes);
      owner_.files_[name_] = bytes_;
      return !failed_;
    }
    void Restore() override {}

   private:
    bool Add(std::string_view text) {
      if (owner_.fullAt != 0 && bytes_.size() + text.size() > owner_.fullAt) failed_ = true;
      if (!failed_) bytes_ += text;
      if (bytes_.size() > 2 * kKeptBytes) bytes_.erase(0, bytes_.size() - kKeptBytes);
      return !failed_;
    }
    FakeTextFiles& owner_;
    std::string name_;
    std::string bytes_;
    bool failed_ = false;
  };

  std::unique_ptr<TextFile> Open(const std::string& name, std::string bytes) {
    if (refuseWrites || name.empty()) return nullptr;
    return std::make_unique<File>(*this, name, std::move(bytes));
  }

  std::map<std::string, std::string> files_;
};

// Starts nothing: every run answers `result`, after `duringRun` if set. Programs are looked up
// in `searchList`.
class FakeRunner : public ProcessRunner {
 public:
  int Run(const std::string& path, const std::string& arguments) override {
    if (runs.size() == kKeptRuns) runs.erase(runs.begin());
    runs.push_back({path, arguments});
    ++runCount;
    if (duringRun) duringRun();
    return result;
  }
  std::string SearchList() const override { return searchList; }

  struct Call {
    std::string path, arguments;
  };
  // The last runs are kept, to this many; `runCount` counts them all.
  static constexpr size_t kKeptRuns = 16;

  int result = 0;
  std::string searchList = "/nonexistent-quire-dir";
  std::function<void()> duringRun;
  std::vector<Call> runs;
  int runCount = 0;
};

// An expanded-memory store of at most `pageLimit` pages.
class FakeStore : public ExpandedStore {
 public:
  bool Present() const override { return present; }
  bool Allocate(size_t count) override {
    requested.push_back(count);
    if (!present || count > pageLimit) return false;
    pages.assign(count, std::vector<uint8_t>(kStorePageBytes));
    return true;
  }
  std::span<uint8_t> MapPage(size_t page) override {
    ++maps;
    if (maps == failingMap || page >= pages.size()) return {};
    return pages[page];
  }
  void Free() override {
    pages.clear();
    ++frees;
  }

  bool present = true;
  size_t pageLimit = 100;
  int failingMap = 0;  // the number of the MapPage call that fails; 0: none
  std::vector<size_t> requested;
  std::vector<std::vector<uint8_t>> pages;
  int maps = 0;
  int frees = 0;
};

struct FakeFileState {
  std::vector<uint8_t> bytes;
  std::vector<size_t> writes;  // size of each write
  size_t position = 0;
  bool open = true;
  bool failReads = false;
};

// A swap directory in memory. A swap file is an entry of the directory while it is open; closing
// it deletes it, as the system's swap file does.
class FakeDisk : public SwapDisk {
 public:
  std::string SwapDirectory() const override { return directory; }
  std::optional<CalendarDay> EntryDay(const std::string& path) override {
    auto entry = entries.find(path);
    if (entry == entries.end()) return std::nullopt;
    return entry->second;
  }
  bool Delete(const std::string& path) override {
    if (undeletable.count(path) != 0) return false;
    deleted.push_back(path);
    return entries.erase(path) != 0;
  }
  int64_t FreeSpace(const std::string&) override { return freeSpace; }
  std::unique_ptr<SwapFile> CreateExclusive(const std::string& path) override {
    created.push_back(path);
    if (createFails || entries.count(path) != 0) return nullptr;
    entries[path] = today;
    file = std::make_shared<FakeFileState>();
    return std::make_unique<File>(*this, path, file);
  }
  CalendarDay Today() override { return today; }

  // True while a swap file is open.
  bool HasSwapFile() const { return file && file->open; }

  std::string directory = "/swap";
  std::map<std::string, CalendarDay> entries;
  std::set<std::string> undeletable;
  std::vector<std::string> deleted;
  std::vector<std::string> created;
  int64_t freeSpace = int64_t{1} << 30;
  bool createFails = false;
  CalendarDay today{15, 6};
  std::shared_ptr<FakeFileState> file;  // the last file created

 private:
  class File : public SwapFile {
   public:
    File(FakeDisk& disk, std::string path, std::shared_ptr<FakeFileState> state)
        : disk_(disk), path_(std::move(path)), state_(std::move(state)) {}
    ~File() override {
      state_->open = false;
      disk_.entries.erase(path_);
    }
    bool Rewind() override {
      state_->position = 0;
      return true;
    }
    bool Write(std::span<const uint8_t> bytes) override {
      state_->writes.push_back(bytes.size());
      state_->bytes.resize(std::max(state_->bytes.size(), state_->position + bytes.size()));
      std::copy(bytes.begin(), bytes.end(), state_->bytes.begin() + state_->position);
      state_->position += bytes.size();
      return true;
    }
    bool Read(std::span<uint8_t> bytes) override {
      if (state_->failReads || state_->position + bytes.size() > state_->bytes.size()) {
        return false;
      }
      std::copy_n(state_->bytes.begin() + state_->position, bytes.size(), bytes.begin());
      state_->position += bytes.size();
      return true;
    }

   private:
    FakeDisk& disk_;
    std::string path_;
    std::shared_ptr<FakeFileState> state_;
  };
};

// A place store that answers `recorded` and keeps every place handed to it.
struct FakePlaceStore : PlaceStore {
  std::optional<ReadingPlace> RecordedPlace() override { return recorded; }
  void KeepReady(ReadingPlace place) override { ready.push_back(place); }
  void SaveReadyRecord() override { ++saves; }

  std::optional<ReadingPlace> recorded;
  std::vector<ReadingPlace> ready;
  int saves = 0;
};

// Released memory loses what it held, as the system's does.
class FakeMemory : public RegionMemory {
 public:
  bool Release(std::span<uint8_t> region) override {
    if (releaseFails) return false;
    std::fill(region.begin(), region.end(), 0xEE);
    released = true;
    return true;
  }
  bool Retake(std::span<uint8_t>) override {
    released = false;
    return !retakeFails;
  }

  bool released = false;
  bool releaseFails = false;
  bool retakeFails = false;
};

}  // namespace quire::testing
