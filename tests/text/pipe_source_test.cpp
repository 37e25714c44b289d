// Standard input as a byte source: read without waiting as far as asked, held in memory and then
// in an unlinked temporary file, stopped with a message at the cap or when the file cannot be
// written, everything read kept readable.
#include "text/pipe_source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "support/temp_dir.h"

namespace quire::text {
namespace {

// The bytes a producer writes: numbered lines, the same for any run.
std::string Produced(size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i)
    text += "line " + std::to_string(i) + " of the producer\n";
  text.resize(size);
  return text;
}

// A writer thread on a pipe: the bytes given, then the end (or, when endless, more until the
// reader goes away).
class Producer {
 public:
  Producer(std::string bytes, bool endless = false) {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    readFd = fds[0];
    std::signal(SIGPIPE, SIG_IGN);
    thread_ = std::thread([fd = fds[1], bytes = std::move(bytes), endless] {
      do {
        for (size_t at = 0; at < bytes.size();) {
          const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
          if (n <= 0) {
            ::close(fd);
            return;
          }
          at += static_cast<size_t>(n);
        }
      } while (endless);
      ::close(fd);
    });
  }
  ~Producer() { thread_.join(); }
  int readFd = -1;

 private:
  std::thread thread_;
};

// Reads until reading stops, waiting for the pipe in between as the viewer would.
void ReadToTheEnd(PipeSource& source) {
  while (!source.Complete()) {
    pollfd p{source.Fd(), POLLIN, 0};
    ::poll(&p, 1, 10000);
    source.ReadAvailable(1 << 20);
  }
}

std::string ReadAll(ByteSource& source) {
  std::string bytes(source.Size(), '\0');
  bytes.resize(source.Read(0, bytes));
  return bytes;
}

PipeLimits Limits(const testing::TempDir& dir, uint64_t memory, uint64_t cap = uint64_t{1} << 30) {
  return {memory, cap, dir.Root()};
}

// Sets an environment variable for the life of the object, then gives it back its old value.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class PipeSourceTest : public ::testing::TestWithParam<bool> {};

TEST_P(PipeSourceTest, ShowsWhatHasArrivedWithoutWaitingForTheRest) {
  testing::TempDir dir;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  if (GetParam()) ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  PipeSource source(fds[0], Limits(dir, 1 << 20));
  EXPECT_EQ(source.ReadAvailable(1 << 20), 0u) << "an empty pipe gives nothing, at once";
  EXPECT_FALSE(source.Complete());
  EXPECT_EQ(source.Fd(), fds[0]);
  ASSERT_EQ(::write(fds[1], "a\n", 2), 2);
  EXPECT_EQ(source.ReadAvailable(1 << 20), 2u);
  EXPECT_EQ(source.View(0), "a\n");
  ASSERT_EQ(::write(fds[1], "b", 1), 1);
  ::close(fds[1]);
  EXPECT_EQ(source.ReadAvailable(1 << 20), 1u);
  EXPECT_EQ(source.ReadAvailable(1 << 20), 0u);
  EXPECT_TRUE(source.Complete());
  EXPECT_EQ(source.Fd(), -1);
  EXPECT_EQ(source.Message(), "");
  EXPECT_EQ(ReadAll(source), "a\nb");
}

INSTANTIATE_TEST_SUITE_P(BlockingOrNot, PipeSourceTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "NonBlocking" : "Blocking"; });

TEST(PipeSource, ReadsNoFurtherThanAsked) {
  testing::TempDir dir;
  Producer producer(Produced(300000));
  PipeSource source(producer.readFd, Limits(dir, 1 << 20));
  while (source.Size() < 1000) {
    pollfd p{source.Fd(), POLLIN, 0};
    ::poll(&p, 1, 10000);
    source.ReadAvailable(1000 - source.Size());
  }
  EXPECT_EQ(source.Size(), 1000u);
  EXPECT_FALSE(source.Complete());
  ReadToTheEnd(source);
  EXPECT_EQ(ReadAll(source), Produced(300000));
}

TEST(PipeSource, InputPastMemoryGoesToAFileThatLeavesNoName) {
  testing::TempDir dir;
  const std::string text = Produced(3 << 20);
  Producer producer(text);
  PipeSource source(producer.readFd, Limits(dir, 100000));
  ReadToTheEnd(source);
  EXPECT_EQ(source.Message(), "");
  EXPECT_EQ(ReadAll(source), text);
  std::string passed(text.size(), '\0');
  EXPECT_EQ(source.ReadPassing(0, passed), text.size());
  EXPECT_EQ(passed, text);
  EXPECT_EQ(source.View(99990).size(), 10u) << "views end where memory does";
  EXPECT_LE(source.HeldBytes(), 100000 + BlockCache::kDefaultBlocks * BlockCache::kBlockBytes);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Root()));
}

TEST(PipeSource, StopsAtTheCapWithAMessageKeepingWhatWasRead) {
  testing::TempDir dir;
  const ScopedVariable cap("QUIRE_PIPE_LIMIT", "300000");
  const ScopedVariable tmpdir("TMPDIR", dir.Root());
  const PipeLimits limits = PipeLimits::FromEnvironment();
  EXPECT_EQ(limits.capBytes, 300000u);
  EXPECT_EQ(limits.spillDirectory, dir.Root());
  const std::string line = "an endless producer\n";
  Producer producer(line, true);
  PipeSource source(producer.readFd, {100000, limits.capBytes, limits.spillDirectory});
  ReadToTheEnd(source);
  EXPECT_EQ(source.Size(), 300000u);
  EXPECT_EQ(source.Message(), "Standard input stopped at QUIRE_PIPE_LIMIT, 300000 bytes");
  const std::string kept = ReadAll(source);
  EXPECT_EQ(kept.substr(0, line.size()), line);
  EXPECT_EQ(kept.substr(299980, 20), line);
}

TEST(PipeSource, AnInputThatEndsAtTheCapEndsWithoutAMessage) {
  testing::TempDir dir;
  Producer producer(Produced(200000));
  PipeSource source(producer.readFd, Limits(dir, 100000, 200000));
  ReadToTheEnd(source);
  EXPECT_EQ(source.Size(), 200000u);
  EXPECT_EQ(source.Message(), "");
}

TEST(PipeSource, NoTemporaryFileStopsAtTheMemoryBound) {
  testing::TempDir dir;
  Producer producer(Produced(500000));
  PipeSource source(producer.readFd, {100000, uint64_t{1} << 30, dir.Path("missing")});
  ReadToTheEnd(source);
  EXPECT_EQ(source.Size(), 100000u);
  EXPECT_EQ(source.Message(), "Standard input stopped: no temporary file in " +
                                  dir.Path("missing") + ": No such file or directory");
  EXPECT_EQ(ReadAll(source), Produced(100000));
}

// Reads a producer's megabyte into a temporary file that may not pass 150 000 bytes; exits with 0
// when reading stopped with the system's reason and every byte written is readable.
[[noreturn]] void ReadPastTheFileSizeLimit(const testing::TempDir& dir) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{150000, 150000};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  Producer producer(Produced(1 << 20));
  PipeSource source(producer.readFd, Limits(dir, 100000));
  ReadToTheEnd(source);
  const bool kept = source.Size() == 250000 && ReadAll(source) == Produced(250000);
  std::exit(kept && source.Message() == "Standard input stopped: File too large" ? 0 : 1);
}

// A temporary file that cannot grow (here by the file size limit; a full disk takes the same way)
// stops reading with the system's reason, and every byte written before stays readable.
TEST(PipeSourceDeathTest, AFileThatCannotBeWrittenStopsReading) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::TempDir dir;
  EXPECT_EXIT(ReadPastTheFileSizeLimit(dir), ::testing::ExitedWithCode(0), "");
}

TEST(PipeSource, TheLimitIsAWholeNumberOfBytes) {
  EXPECT_EQ(ParseByteCount("1073741824"), uint64_t{1} << 30);
  EXPECT_EQ(ParseByteCount("5"), 5u);
  for (const char* bad : {"", "0", "-5", "12k", "1e9", " 5", "99999999999999999999"})
    EXPECT_EQ(ParseByteCount(bad), std::nullopt) << bad;
  const ScopedVariable notANumber("QUIRE_PIPE_LIMIT", "lots");
  EXPECT_EQ(PipeLimits::FromEnvironment().capBytes, uint64_t{1} << 30);
}

}  // namespace
}  // namespace quire::text
