/*
 * Checks name lookup without regard to case, searches through directory lists, full paths and
 * whole reads from descriptors, all against real files. The fixture builds two directories with
 * different spellings of one name, and its tests add further directories, links and files below
 * the same root. Lookups by name in one directory come first, then searches over lists that build
 * on the same matching and also reject directories and dead links. The read tests check byte
 * counts, the file position and errno.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quire {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    root = fs::temp_directory_path() / ("quire_files_" + std::to_string(::getpid()));
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    // Directory a holds one spelling and b holds two, so the file system under the temporary
    // directory must tell case apart.
    std::ofstream(root / "a" / "Help.Doc") << "a";
    std::ofstream(root / "b" / "HELP.DOC") << "b";
    std::ofstream(root / "b" / "help.doc") << "exact";
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(FilesTest, NamesMatchWithoutRegardToCaseExactFirst) {
  EXPECT_EQ(FindInDirectory((root / "a").string(), "HELP.DOC"), (root / "a" / "Help.Doc").string());
  EXPECT_EQ(FindInDirectory((root / "b").string(), "help.doc"), (root / "b" / "help.doc").string());
  EXPECT_FALSE(FindInDirectory((root / "a").string(), "MISSING"));
  // That path does lead from a to an existing file, so simply joining directory and name would
  // find it.
  EXPECT_FALSE(FindInDirectory((root / "a").string(), "../b/HELP.DOC")) << "a name, not a path";
  EXPECT_FALSE(FindInDirectory((root / "none").string(), "HELP.DOC"));
}

TEST_F(FilesTest, DirectoryListIsSearchedInOrder) {
  const std::string a = (root / "a").string(), b = (root / "b").string();
  // The order of the list outweighs the spelling: a holds the exact Help.Doc, but b comes first
  // and its other spelling wins.
  EXPECT_EQ(SearchDirectoryList(b + ";" + a, "Help.Doc"), (root / "b" / "HELP.DOC").string());
  // Semicolon and colon both separate entries, even in one list, and a directory that does not
  // exist is passed over.
  EXPECT_EQ(SearchDirectoryList("/nonexistent;" + a + ":" + b, "HELP.DOC"),
            (root / "a" / "Help.Doc").string());
  fs::create_directories(root / "empty");
  fs::create_directory_symlink(root / "b", root / "link");
  const std::string empty = (root / "empty").string(), link = (root / "link").string();
  EXPECT_EQ(SearchDirectoryList(empty + ":" + link + ":" + b, "help.doc"),
            (root / "link" / "help.doc").string())
      << "a directory reached through a link is searched, and named as the list names it";
  EXPECT_EQ(SearchDirectoryList(empty + ":" + empty + ":" + a, "help.doc"),
            (root / "a" / "Help.Doc").string());
  EXPECT_FALSE(SearchDirectoryList("", "HELP.DOC"));
  EXPECT_FALSE(SearchDirectoryList(";;", "HELP.DOC"));
}

// A directory of many entries is asked for each spelling of the name rather than read through;
// the answers are those of a small one.
TEST_F(FilesTest, LargeDirectoriesMatchAsSmallOnesDo) {
  fs::create_directories(root / "small");
  fs::create_directories(root / "large");
  // The names take 61 to 63 bytes each, 43990 in all, to push the directory's reported size past
  // the 32768 asserted below.
  for (int i = 0; i < 700; ++i)
    std::ofstream(root / "large" / (std::string(60, 'z') + std::to_string(i)));
  struct stat st {};
  ASSERT_EQ(::stat((root / "large").c_str(), &st), 0);
  ASSERT_GT(st.st_size, 256 * 128) << "enough entries to be asked spelling by spelling";
  for (const char* dir : {"small", "large"}) {
    // Each letter doubles the spellings: abcdefgH has 2^8 = 256 of them and abcdefghI has 512,
    // which puts the two names on either side of the limit for asking.
    for (const char* file : {"a.B", "A.B", "a.b", "abcdefgH", "abcdefghI"})
      std::ofstream(root / dir / file);
    // With A.B gone, a search for it has no exact match and two others, a.B and a.b; either one is
    // accepted below.
    fs::remove(root / dir / "A.B");
    const std::string path = (root / dir).string();
    auto found = [&](const char* name) { return FindInDirectory(path, name).value_or("none"); };
    EXPECT_EQ(found("a.b"), path + "/a.b") << dir << ": the exact name among two spellings";
    EXPECT_EQ(found("ABCDEFGH"), path + "/abcdefgH") << dir << ": the one other spelling";
    EXPECT_EQ(found("ABCDEFGHi"), path + "/abcdefghI") << dir << ": too many spellings to ask";
    EXPECT_EQ(found("C.D"), "none") << dir;
    std::string either = found("A.B");
    EXPECT_TRUE(either == path + "/a.B" || either == path + "/a.b") << dir << ": " << either;
    fs::create_directories(root / dir / "tool");
    std::ofstream(root / dir / "TooL");
    // The exact name is a directory, so the search may not stop at it but has to go on to the
    // other spellings.
    EXPECT_EQ(SearchDirectoryList(path, "tool"), path + "/TooL")
        << dir << ": a file of another spelling beside a directory of the exact one";
  }
}

TEST_F(FilesTest, ADirectoryOfTheNameDoesNotCount) {
  fs::create_directories(root / "c" / "help.doc");
  const std::string b = (root / "b").string(), c = (root / "c").string();
  // In c the only match is a directory, so the search moves on to b instead of ending with
  // nothing.
  EXPECT_EQ(SearchDirectoryList(c + ";" + b, "HELP.DOC"), (root / "b" / "HELP.DOC").string());
  EXPECT_FALSE(SearchDirectoryList(c, "HELP.DOC"));
  fs::create_symlink(root / "missing", root / "c" / "GONE");
  EXPECT_FALSE(SearchDirectoryList(c, "GONE")) << "a link that leads nowhere";
  // FindEntry looks for the name alone, still without regard to case, and does not need the link's
  // target to exist.
  EXPECT_EQ(FindEntry(c + "/gone"), c + "/GONE") << "is still an entry";
}

// The current directory is searched where the list names it as "."; an empty entry names none.
TEST_F(FilesTest, OnlyDotStandsForTheCurrentDirectory) {
  const fs::path before = fs::current_path();
  // The current directory belongs to the whole process, so it is put back at the end, before
  // TearDown removes the tree it points into.
  fs::current_path(root / "a");
  const std::string here = (root / "a" / "Help.Doc").string();
  EXPECT_EQ(SearchDirectoryList(".", "help.doc"), here);
  EXPECT_EQ(SearchDirectoryList(";.", "help.doc"), here);
  EXPECT_FALSE(SearchDirectoryList(";", "help.doc"));
  // Help.Doc lies in the current directory, so it would be found if either empty entry stood for
  // that directory.
  EXPECT_FALSE(SearchDirectoryList("::" + (root / "none").string(), "help.doc"));
  fs::current_path(before);
}

TEST(FullPathTest, RelativePathsGetTheCurrentDirectory) {
  EXPECT_EQ(FullPath("/x/y"), "/x/y");
  EXPECT_EQ(FullPath("y"), (fs::current_path() / "y").string());
}

// A pipe gives its bytes in the pieces they were written in; ReadAll gathers them.
TEST(ReadAllTest, GathersPiecesUntilFullOrTheEnd) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  ASSERT_TRUE(WriteAll(pipeFds[1], "abc", 3));
  ASSERT_TRUE(WriteAll(pipeFds[1], "defg", 4));
  char buffer[8] = {};
  EXPECT_EQ(ReadAll(pipeFds[0], buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "abcde");
  ::close(pipeFds[1]);
  // Two of the eight bytes asked for are left. With the write end still open, a blocking read
  // would wait for the other six, so it is closed first.
  EXPECT_EQ(ReadAll(pipeFds[0], buffer, sizeof buffer), 2) << "fewer only at the end";
  EXPECT_EQ(std::string(buffer, 2), "fg");
  EXPECT_EQ(ReadAll(pipeFds[0], buffer, sizeof buffer), 0);
  ::close(pipeFds[0]);
}

TEST_F(FilesTest, PreadAllReadsAtAnOffsetAndLeavesThePosition) {
  const std::string path = (root / "digits").string();
  std::ofstream(path) << "0123456789";
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The position is moved off zero so that the last read can show that PreadAll did not touch it:
  // it must give '2'.
  ASSERT_EQ(::lseek(fd, 2, SEEK_SET), 2);
  char buffer[10] = {};
  EXPECT_EQ(PreadAll(fd, buffer, 4, 5), 4);
  EXPECT_EQ(std::string(buffer, 4), "5678");
  EXPECT_EQ(PreadAll(fd, buffer, sizeof buffer, 7), 3) << "fewer at the end of the file";
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(ReadAll(fd, buffer, 1), 1);
  EXPECT_EQ(buffer[0], '2') << "the position where it was";
  ::close(fd);
}

TEST_F(FilesTest, AnErrorIsMinusOne) {
  // A directory can be opened for reading but not read, which gives an error on a valid
  // descriptor.
  const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  char buffer[4];
  // Cleared first, so that EISDIR can only come from the read below.
  errno = 0;
  EXPECT_EQ(ReadAll(fd, buffer, sizeof buffer), -1);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(PreadAll(fd, buffer, sizeof buffer, 0), -1);
  ::close(fd);
}

}  // namespace
}  // namespace quire
