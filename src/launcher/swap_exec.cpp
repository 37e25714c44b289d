/*
 * Sets the book image aside, runs the child and restores the image. RunProgram locates the file
 * and asks PrepareSwap for storage, the store first and the swap file second; without either the
 * child runs beside the whole viewer. SwapAndRun depends on strict order: copy out, checksum,
 * release, run, retake, copy in, compare. EmsInUse and FileInUse record which storage is held, and
 * ReleaseSwap clears them on every way out of a swapped run.
 */
#include "launcher/swap_exec.h"

#include <algorithm>
#include <cstring>

#include "launcher/program_line.h"
#include "viewer/viewer_context.h"

namespace quire {
namespace {

constexpr size_t kDigit = 6;  // the digit of "lxswap1.$$$"

// Each byte is mixed in before the multiplication, so exchanged bytes change the sum as well as
// altered ones. The unsigned product wraps around by definition.
uint64_t Checksum(std::span<const uint8_t> bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (uint8_t byte : bytes)
    hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// Throws rather than exits, so destructors still run and main can print the message after the
// terminal object is gone.
[[noreturn]] void EndAfterChild(int code) {
  const char* what = code == swap_exit::kMemoryNotRetaken ? "its memory could not be taken back"
                     : code == swap_exit::kFileSwapInFailed
                         ? "it could not be read back from the swap file"
                         : "it could not be read back from expanded memory";
  throw ProgramEnd{code, std::string("quire: ended after running a program: ") + what + ".\n"};
}

// "/tmp/a" gives "/tmp", "/a" gives "/" and a bare "a" gives ".".
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Gives the swap back on every way out of a run, exceptions included.
class ReleaseOnExit {
 public:
  explicit ReleaseOnExit(SwapExec& swap) : swap_(swap) {}
  ~ReleaseOnExit() { swap_.ReleaseSwap(); }
  ReleaseOnExit(const ReleaseOnExit&) = delete;
  ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

 private:
  SwapExec& swap_;
};

}  // namespace

int SwapExec::RunProgram(const std::string& name, const std::string& arguments, bool noSwap) {
  std::string path = LocateProgram(name, runner_.SearchList());
  if (path.empty()) return dos_error::kFileNotFound;
  // Worked out even for a line with noSwap, so stale files are deleted and the digit can rise on
  // plain runs too.
  std::string swapFile = SwapFilePath();
  if (!noSwap && PrepareSwap(swapFile)) {
    ReleaseOnExit release(*this);
    return SwapAndRun(path, arguments);
  }
  return runner_.Run(path, arguments);
}

std::string SwapExec::SwapFilePath() {
  SwapDisk& disk = services_.disk;
  std::string directory = disk.SwapDirectory();
  if (!directory.empty() && directory.back() != '/') directory += '/';
  CalendarDay today = disk.Today();
  for (;;) {
    std::string path = directory + SwapName;
    std::optional<CalendarDay> day = disk.EntryDay(path);
    if (!day) return path;
    // A deleted stale file leaves its name free, and the next round returns it. If the deletion
    // fails, the name counts as taken and the digit goes up.
    if (IsStale(*day, today) && disk.Delete(path)) continue;
    if (SwapName[kDigit] < '9') ++SwapName[kDigit];
    // Ends the search: once the digit has risen to 9 that name is returned without a look at the
    // disk, and creating the file decides.
    if (SwapName[kDigit] == '9') return directory + SwapName;
  }
}

bool SwapExec::PrepareSwap(const std::string& swapFileName) {
  // One swap at a time: storage still held from an earlier call must be released first.
  if (EmsInUse || FileInUse) return false;
  BytesToSwap = static_cast<int64_t>(region_.size());
  if (BytesToSwap <= 0) return false;
  ExpandedStore& store = services_.store;
  // Pages are rounded up: 40000 bytes need three pages of 16 KB.
  if (UseExpandedMemory && store.Present() &&
      store.Allocate(static_cast<size_t>(PagesFor(BytesToSwap)))) {
    EmsInUse = true;
    return true;
  }
  if (swapFileName.empty()) return false;
  SwapFileName = swapFileName;
  // The space must exceed the image; an exact fit is refused.
  if (services_.disk.FreeSpace(DirectoryOf(swapFileName)) > BytesToSwap) {
    file_ = services_.disk.CreateExclusive(SwapFileName);
    if (file_) {
      FileInUse = true;
      return true;
    }
  }
  return false;
}

int SwapExec::SwapAndRun(const std::string& path, const std::string& arguments) {
  bool store = EmsInUse;
  if (!(store ? CopyToStore() : FileInUse && CopyToFile())) return kNotSwappedOut;
  // Summed before the release, while the region still holds the original bytes.
  uint64_t sum = Checksum(region_.first(static_cast<size_t>(BytesToSwap)));
  if (!services_.memory.Release(region_)) return kNotSwappedOut;
  int result = RunReleased(path, arguments);
  int failure = store ? swap_exit::kStoreSwapInFailed : swap_exit::kFileSwapInFailed;
  if (!(store ? CopyFromStore() : CopyFromFile())) EndAfterChild(failure);
  // Catches a copy that was read without error but differs from what was set aside.
  if (Checksum(region_.first(static_cast<size_t>(BytesToSwap))) != sum) EndAfterChild(failure);
  return result;
}

// The child's run with the region released; the memory is taken back however the run ends.
int SwapExec::RunReleased(const std::string& path, const std::string& arguments) {
  int result = 0;
  try {
    result = runner_.Run(path, arguments);
  } catch (...) {
    // Even when the run throws, the memory is taken back before the exception travels on; the copy
    // is not read in on this route.
    services_.memory.Retake(region_);
    throw;
  }
  if (!services_.memory.Retake(region_)) EndAfterChild(swap_exit::kMemoryNotRetaken);
  return result;
}

// Called by the guard after a run and again by the destructor; the flags make a second call do
// nothing.
void SwapExec::ReleaseSwap() {
  if (EmsInUse) {
    services_.store.Free();
    EmsInUse = false;
  } else if (FileInUse) {
    file_.reset();
    FileInUse = false;
  }
}

bool SwapExec::CopyToStore() {
  auto size = static_cast<size_t>(BytesToSwap);
  for (size_t page = 0, offset = 0; offset < size; ++page, offset += kStorePageBytes) {
    // The last page may be partly filled: 40000 bytes go out as 16384, 16384 and 7232. A frame too
    // small for its part counts as failure.
    size_t count = std::min(kStorePageBytes, size - offset);
    std::span<uint8_t> frame = services_.store.MapPage(page);
    if (frame.size() < count) return false;
    std::memcpy(frame.data(), region_.data() + offset, count);
  }
  return true;
}

bool SwapExec::CopyFromStore() {
  auto size = static_cast<size_t>(BytesToSwap);
  for (size_t page = 0, offset = 0; offset < size; ++page, offset += kStorePageBytes) {
    size_t count = std::min(kStorePageBytes, size - offset);
    std::span<uint8_t> frame = services_.store.MapPage(page);
    if (frame.size() < count) return false;
    std::memcpy(region_.data() + offset, frame.data(), count);
  }
  return true;
}

bool SwapExec::CopyToFile() {
  if (!file_->Rewind()) return false;
  auto size = static_cast<size_t>(BytesToSwap);
  for (size_t offset = 0; offset < size; offset += kChunkBytes) {
    if (!file_->Write(region_.subspan(offset, std::min(kChunkBytes, size - offset)))) return false;
  }
  return true;
}

bool SwapExec::CopyFromFile() {
  // The same open file was just written to its end, so reading has to go back to the start.
  if (!file_->Rewind()) return false;
  auto size = static_cast<size_t>(BytesToSwap);
  for (size_t offset = 0; offset < size; offset += kChunkBytes) {
    if (!file_->Read(region_.subspan(offset, std::min(kChunkBytes, size - offset)))) return false;
  }
  return true;
}

}  // namespace quire
