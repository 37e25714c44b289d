// Reading a pipe without waiting, whether its descriptor blocks or not.
#include "platform/pipe_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace quire {
namespace {

// The parameter decides whether the read end gets O_NONBLOCK; the expectations are the same for
// both.
class PipeReadTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(fds), 0);
    if (GetParam()) ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  }
  void TearDown() override {
    ::close(fds[0]);
    // A test that closes the write end itself sets it to -1, so that it is not closed twice.
    if (fds[1] >= 0) ::close(fds[1]);
  }
  void Write(const std::string& bytes) {
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  PipeRead Read(std::string& into) {
    // Room for eight bytes makes ten written bytes take two reads, of 8 and 2.
    char buffer[8];
    const PipeRead r = ReadWithoutWaiting(fds[0], buffer);
    // Appended whatever the state, so a read that finds nothing must report 0 bytes; the final
    // comparison of the gathered text would show strays.
    into.append(buffer, r.bytes);
    return r;
  }
  int fds[2] = {-1, -1};
};

TEST_P(PipeReadTest, GivesWhatIsThereAndNeverWaits) {
  std::string got;
  EXPECT_EQ(Read(got).state, PipeRead::State::Empty) << "an empty pipe with a writer";
  Write("0123456789");
  EXPECT_EQ(Read(got).state, PipeRead::State::Data);
  EXPECT_EQ(got, "01234567") << "at most the room given";
  EXPECT_EQ(Read(got).bytes, 2u);
  EXPECT_EQ(Read(got).state, PipeRead::State::Empty);
  Write("x");
  ::close(fds[1]);
  fds[1] = -1;
  // Bytes left by a writer that has gone still arrive as Data; End comes only once the pipe is
  // drained.
  EXPECT_EQ(Read(got).state, PipeRead::State::Data);
  EXPECT_EQ(Read(got).state, PipeRead::State::End);
  EXPECT_EQ(got, "0123456789x");
}

INSTANTIATE_TEST_SUITE_P(BlockingOrNot, PipeReadTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "NonBlocking" : "Blocking"; });

TEST(PipeRead, AClosedDescriptorFails) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  ::close(fds[1]);
  char buffer[4];
  // Nothing is opened in between, so the closed number has not been given to another file.
  const PipeRead r = ReadWithoutWaiting(fds[0], buffer);
  EXPECT_EQ(r.state, PipeRead::State::Failed);
  EXPECT_EQ(r.error, EBADF);
}

}  // namespace
}  // namespace quire
