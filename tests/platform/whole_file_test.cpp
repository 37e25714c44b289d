#include "platform/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace quire {
namespace {

// Standard input replaced by the read end of a pipe for the life of the object.
class PipedStandardInput {
 public:
  PipedStandardInput() {
    saved_ = ::dup(STDIN_FILENO);
    int ends[2];
    if (saved_ < 0 || ::pipe(ends) != 0) throw std::runtime_error("no pipe");
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
    writeEnd_ = ends[1];
  }
  ~PipedStandardInput() {
    CloseWriteEnd();
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }
  int WriteEnd() const { return writeEnd_; }
  void CloseWriteEnd() {
    if (writeEnd_ >= 0) ::close(writeEnd_);
    writeEnd_ = -1;
  }

 private:
  int saved_ = -1;
  int writeEnd_ = -1;
};

// Another program of a pipeline may leave the read end non-blocking; a slow writer then makes a
// read say EAGAIN, and the reader waits for the bytes instead of failing.
TEST(WholeFile, ANonBlockingStandardInputIsReadToItsEndFromASlowWriter) {
  PipedStandardInput in;
  ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  std::thread writer([&in] {
    for (const std::string part : {"first part, ", "second part"}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      ASSERT_EQ(::write(in.WriteEnd(), part.data(), part.size()),
                static_cast<ssize_t>(part.size()));
    }
    in.CloseWriteEnd();
  });
  std::vector<uint8_t> bytes;
  EXPECT_NO_THROW(bytes = ReadStandardInput("standard input", "quire"));
  writer.join();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first part, second part");
}

TEST(WholeFile, AnInputPastTheBoundIsRefusedNamingTheProgramThatReadsIt) {
  for (const std::string reader : {"quire", "quire-book"}) {
    try {
      ReadFileBytes("/dev/zero", reader);
      ADD_FAILURE() << "read to the end of /dev/zero";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "/dev/zero: more than 64 MB, the most " + reader + " reads");
    }
  }
}

}  // namespace
}  // namespace quire
