// Running a program while the viewer is set aside: the swap region (the viewer's book image) is
// copied to the expanded-memory store in 16 KB pages or to the swap file in 32 KB chunks, its
// memory released to the system while the child runs, then taken back, copied in and checked.
// When neither storage is there, or the line asks for it, the program starts plainly beside the
// whole viewer. A viewer that cannot be brought back ends with exit code 255, 254 or 253.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/process.h"
#include "platform/swap_store.h"

namespace quire {

inline constexpr size_t kChunkBytes = 32768;

// RunResult: 0 ran, 1 the viewer could not be set aside and nothing ran, else a DOS error code.
inline constexpr int kNotSwappedOut = 1;

// Exit codes of a viewer that cannot be brought back after its child.
namespace swap_exit {
inline constexpr int kMemoryNotRetaken = 255, kFileSwapInFailed = 254, kStoreSwapInFailed = 253;
}

constexpr int64_t PagesFor(int64_t bytes) {
  return (bytes + static_cast<int64_t>(kStorePageBytes) - 1) /
         static_cast<int64_t>(kStorePageBytes);
}
constexpr int64_t ChunksFor(int64_t bytes) {
  return (bytes + static_cast<int64_t>(kChunkBytes) - 1) / static_cast<int64_t>(kChunkBytes);
}

// A swap file left behind is stale when it is dated before yesterday of this month, or before
// last month, compared without sign as the days and months stand: on the first of a month and
// in January the respective test never holds; the year does not count.
constexpr bool IsStale(CalendarDay file, CalendarDay today) {
  return static_cast<unsigned>(file.day) < static_cast<unsigned>(today.day) - 1u ||
         static_cast<unsigned>(file.month) < static_cast<unsigned>(today.month) - 1u;
}

class SwapExec {
 public:
  SwapExec(std::span<uint8_t> region, SwapServices services, ProcessRunner& runner)
      : region_(region), services_(services), runner_(runner) {}
  // The exit handler: neither store pages nor a swap file outlive the viewer.
  ~SwapExec() { ReleaseSwap(); }
  SwapExec(const SwapExec&) = delete;
  SwapExec& operator=(const SwapExec&) = delete;

  // Locates the program and runs it, set aside when it can be and noSwap is false.
  int RunProgram(const std::string& name, const std::string& arguments, bool noSwap);
  // The swap file's full name: the first of "lxswap1.$$$" to "lxswap9.$$$" in the swap
  // directory that is free, stale ones deleted on the way. The digit stays raised for later runs.
  std::string SwapFilePath();
  // Reserves the store or the swap file; true when one is ready.
  bool PrepareSwap(const std::string& swapFileName);
  // Copies out, runs the child with the region released, copies back in; throws ProgramEnd
  // with the exit code when the viewer cannot be brought back.
  int SwapAndRun(const std::string& path, const std::string& arguments);
  // Frees the store's pages, or closes and deletes the swap file.
  void ReleaseSwap();

  bool UseExpandedMemory = true;
  int64_t BytesToSwap = 0;
  bool EmsInUse = false;
  bool FileInUse = false;
  std::string SwapFileName;
  std::string SwapName = "lxswap1.$$$";

 private:
  bool CopyToStore();
  bool CopyFromStore();
  bool CopyToFile();
  bool CopyFromFile();
  int RunReleased(const std::string& path, const std::string& arguments);

  std::span<uint8_t> region_;
  SwapServices services_;
  ProcessRunner& runner_;
  std::unique_ptr<SwapFile> file_;
};

}  // namespace quire
