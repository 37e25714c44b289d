// Harmless stand-ins for the services a whole Viewer uses: a printer and text files that keep
// everything in memory, a process runner that starts nothing, and a swap store, disk and region
// memory that never touch the system. Each keeps only what a long run needs, so its memory stays
// bounded however many printouts, sends and runs the viewer makes.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/viewer.h"
#include "platform/printer_port.h"
#include "platform/process.h"
#include "platform/swap_store.h"
#include "platform/text_file.h"

namespace quire::testing {

// A printer that counts what it is sent; `status` and `failing` choose its answers.
struct StandInPrinter : PrinterPort {
  uint8_t Status() override { return status; }
  void BeginPrintout() override { ++printouts; }
  bool Write(std::string_view bytes) override {
    sent += bytes.size();
    return !failing;
  }
  void EndPrintout() override {}

  uint8_t status = printer_status::kReady;
  bool failing = false;
  size_t sent = 0;
  int printouts = 0;
};

// Text files held in memory: a name maps to its bytes; a file being written changes them only
// when it closes, and Restore leaves them as they were.
class StandInTextFiles : public TextFileSystem {
 public:
  bool Exists(const std::string& name) override { return files_.count(name) != 0; }
  std::unique_ptr<TextFile> Create(const std::string& name) override { return Open(name, {}); }
  std::unique_ptr<TextFile> Append(const std::string& name) override {
    auto found = files_.find(name);
    return Open(name, found == files_.end() ? std::string() : found->second);
  }
  bool Delete(const std::string& name) override { return files_.erase(name) != 0; }

  // Names refused by Create and Append, as a read-only file is.
  bool refuseWrites = false;
  // Writes fail once a file holds this many bytes; 0: never.
  size_t fullAt = 0;
  // A file is kept to this many bytes, so a long run does not grow without bound.
  static constexpr size_t kKeptBytes = 4096;

 private:
  class File : public TextFile {
   public:
    File(StandInTextFiles& owner, std::string name, std::string bytes)
        : owner_(owner), name_(std::move(name)), bytes_(std::move(bytes)) {}
    bool Write(std::string_view text) override { return Add(text); }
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
    StandInTextFiles& owner_;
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

// Starts nothing: every run answers `result`. Programs are looked up in `searchList`.
struct StandInRunner : ProcessRunner {
  int Run(const std::string&, const std::string&) override {
    ++runs;
    return result;
  }
  std::string SearchList() const override { return searchList; }

  int result = 0;
  std::string searchList = "/nonexistent-quire-dir";
  int runs = 0;
};

// An expanded-memory store of at most `pageLimit` pages.
class StandInStore : public ExpandedStore {
 public:
  bool Present() const override { return present; }
  bool Allocate(size_t count) override {
    if (!present || count > pageLimit) return false;
    pages_.assign(count, std::vector<uint8_t>(kStorePageBytes));
    return true;
  }
  std::span<uint8_t> MapPage(size_t page) override {
    if (page >= pages_.size()) return {};
    return pages_[page];
  }
  void Free() override { pages_.clear(); }

  bool present = true;
  size_t pageLimit = 64;

 private:
  std::vector<std::vector<uint8_t>> pages_;
};

// A swap directory in memory: at most one swap file at a time, its bytes kept while it is open;
// closing it deletes it, as the system's swap file does.
class StandInDisk : public SwapDisk {
 public:
  std::string SwapDirectory() const override { return "/swap"; }
  std::optional<CalendarDay> EntryDay(const std::string& path) override {
    if (open_ && path == path_) return Today();
    return std::nullopt;
  }
  bool Delete(const std::string& path) override {
    if (path != path_) return false;
    path_.clear();
    return true;
  }
  int64_t FreeSpace(const std::string&) override { return freeSpace; }
  std::unique_ptr<SwapFile> CreateExclusive(const std::string& path) override;
  CalendarDay Today() override { return {15, 6}; }

  int64_t freeSpace = int64_t{1} << 30;
  // True while a swap file exists.
  bool HasSwapFile() const { return !path_.empty(); }

 private:
  class File : public SwapFile {
   public:
    explicit File(StandInDisk& disk) : disk_(disk) {}
    ~File() override {
      disk_.open_ = false;
      disk_.path_.clear();
    }
    bool Rewind() override {
      position_ = 0;
      return true;
    }
    bool Write(std::span<const uint8_t> bytes) override {
      disk_.bytes_.resize(std::max(disk_.bytes_.size(), position_ + bytes.size()));
      std::copy(bytes.begin(), bytes.end(), disk_.bytes_.begin() + position_);
      position_ += bytes.size();
      return true;
    }
    bool Read(std::span<uint8_t> bytes) override {
      if (position_ + bytes.size() > disk_.bytes_.size()) return false;
      std::copy_n(disk_.bytes_.begin() + position_, bytes.size(), bytes.begin());
      position_ += bytes.size();
      return true;
    }

   private:
    StandInDisk& disk_;
    size_t position_ = 0;
  };

  std::string path_;
  std::vector<uint8_t> bytes_;
  bool open_ = false;
};

inline std::unique_ptr<SwapFile> StandInDisk::CreateExclusive(const std::string& path) {
  if (!path_.empty()) return nullptr;
  path_ = path;
  bytes_.clear();
  open_ = true;
  return std::make_unique<File>(*this);
}

// Released memory loses what it held, as the system's does.
struct StandInRegion : RegionMemory {
  bool Release(std::span<uint8_t> region) override {
    std::fill(region.begin(), region.end(), 0xEE);
    return true;
  }
  bool Retake(std::span<uint8_t>) override { return true; }
};

// Every service at once, for a Viewer.
struct StandInServices {
  ViewerServices services() { return {printer, files, runner, {store, disk, region}}; }

  StandInPrinter printer;
  StandInTextFiles files;
  StandInRunner runner;
  StandInStore store;
  StandInDisk disk;
  StandInRegion region;
};

}  // namespace quire::testing
