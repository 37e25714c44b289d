// Child programs: starting one directly (never through a shell) with its argument text split at
// blanks, and waiting for it (files.h finds the program file). Results are the DOS error codes
// of a program start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quire {

// DOS error codes of a program start.
namespace dos_error {
inline constexpr int kRan = 0, kFileNotFound = 2, kPathNotFound = 3, kTooManyOpenFiles = 4,
                     kAccessDenied = 5, kNotEnoughMemory = 8, kBadEnvironment = 10, kBadFormat = 11,
                     kGeneralFailure = 31;
}

// The DOS error code for an errno value of a failed start.
int DosErrorFor(int errnoValue);

// The argument text split at blanks; runs of blanks separate like one.
std::vector<std::string> SplitArguments(std::string_view text);

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;

  // Starts the program at `path` with the argument text split at blanks and waits for it to end.
  // 0 when it ran, whatever its exit status or signal; otherwise the DOS error code of the start.
  virtual int Run(const std::string& path, const std::string& arguments) = 0;
  // Where programs are searched: the current directory, then the directories of PATH.
  virtual std::string SearchList() const = 0;
};

// Programs of the real system: posix_spawn with the viewer's environment, the child's signals
// at their defaults. While the child runs the viewer ignores the keyboard's interrupt and quit
// signals (they are the child's), and afterwards the terminal modes the child may have changed
// are put back.
class SystemProcessRunner : public ProcessRunner {
 public:
  int Run(const std::string& path, const std::string& arguments) override;
  std::string SearchList() const override;
};

}  // namespace quire
