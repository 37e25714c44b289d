// Stand-ins for the system around a child's run: a store, a disk, region memory and a runner
// that record what they are asked and fail where a test tells them to; and a directory of its
// own for tests that touch real files.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/swap_store.h"
#include "support/temp_dir.h"

namespace quire::testing {

// Pages are real buffers, and MapPage returns a view into them, so bytes written through it stay
// until Free and a test can alter a stored page while the child runs.
class FakeStore : public ExpandedStore {
 public:
  bool Present() const override { return present; }
  // The request is recorded before it is judged, so requested also shows refusals: 3 pages against
  // a pageLimit of 2 are listed, yet none are held.
  bool Allocate(size_t count) override {
    requested.push_back(count);
    if (!present || count > pageLimit) return false;
    pages.assign(count, std::vector<uint8_t>(kStorePageBytes));
    return true;
  }
  // Calls count from 1 over the object's life, failed ones included. A region of three pages uses
  // calls 1 to 3 going out, so failingMap = 4 hits the first page coming back.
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

// Shared by the disk and the open file, so a test can still read it after the file object is gone.
struct FakeFileState {
  std::vector<uint8_t> bytes;
  std::vector<size_t> writes;  // size of each write
  size_t position = 0;
  bool open = true;
  bool failReads = false;
};

class FakeSwapFile : public SwapFile {
 public:
  explicit FakeSwapFile(std::shared_ptr<FakeFileState> state) : state_(std::move(state)) {}
  ~FakeSwapFile() override { state_->open = false; }
  bool Rewind() override {
    state_->position = 0;
    return true;
  }
  bool Write(std::span<const uint8_t> bytes) override {
    state_->writes.push_back(bytes.size());
    // Grows but never shrinks: with 10 bytes held, 3 written at position 9 give 12, while 3
    // written at position 4 leave 10.
    state_->bytes.resize(std::max(state_->bytes.size(), state_->position + bytes.size()));
    std::copy(bytes.begin(), bytes.end(), state_->bytes.begin() + state_->position);
    state_->position += bytes.size();
    return true;
  }
  bool Read(std::span<uint8_t> bytes) override {
    // All or nothing: a read past the end copies no bytes and leaves the position where it was.
    if (state_->failReads || state_->position + bytes.size() > state_->bytes.size()) return false;
    std::copy_n(state_->bytes.begin() + state_->position, bytes.size(), bytes.begin());
    state_->position += bytes.size();
    return true;
  }

 private:
  std::shared_ptr<FakeFileState> state_;
};

class FakeDisk : public SwapDisk {
 public:
  std::string SwapDirectory() const override { return directory; }
  std::optional<CalendarDay> EntryDay(const std::string& path) override {
    auto entry = entries.find(path);
    if (entry == entries.end()) return std::nullopt;
    return entry->second;
  }
  // A path with no entry is still recorded as deleted, but the call returns false; an undeletable
  // one is not recorded.
  bool Delete(const std::string& path) override {
    if (undeletable.count(path) != 0) return false;
    deleted.push_back(path);
    return entries.erase(path) != 0;
  }
  int64_t FreeSpace(const std::string&) override { return freeSpace; }
  // Tries are recorded even when refused. The new file is not added to entries, so EntryDay does
  // not see it.
  std::unique_ptr<SwapFile> CreateExclusive(const std::string& path) override {
    created.push_back(path);
    if (createFails || entries.count(path) != 0) return nullptr;
    file = std::make_shared<FakeFileState>();
    return std::make_unique<FakeSwapFile>(file);
  }
  CalendarDay Today() override { return today; }

  std::string directory = "/swap";
  std::map<std::string, CalendarDay> entries;
  std::set<std::string> undeletable;
  std::vector<std::string> deleted;
  std::vector<std::string> created;
  int64_t freeSpace = 1 << 30;
  bool createFails = false;
  CalendarDay today{15, 6};
  std::shared_ptr<FakeFileState> file;
};

class FakeMemory : public RegionMemory {
 public:
  bool Release(std::span<uint8_t> region) override {
    // Failing before the fill leaves the region's bytes intact, as a failed swap-out must.
    if (releaseFails) return false;
    std::fill(region.begin(), region.end(), 0xEE);  // what the region holds meanwhile is lost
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

class FakeRunner : public ProcessRunner {
 public:
  int Run(const std::string& path, const std::string& arguments) override {
    runs.push_back({path, arguments});
    // Runs after the call is recorded and before result is read, so the hook may still change the
    // result.
    if (duringRun) duringRun();
    return result;
  }
  std::string SearchList() const override { return searchList; }

  struct Call {
    std::string path, arguments;
  };
  int result = 0;
  std::string searchList = "/nonexistent-quire-dir";
  std::function<void()> duringRun;
  std::vector<Call> runs;
};

}  // namespace quire::testing
