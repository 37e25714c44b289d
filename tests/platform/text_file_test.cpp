// Text files on the disk: both conventions, create, append with and without an end-of-file mark,
// restoring an appended file, names that cannot be written, and a full disk.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace quire {
namespace {

using testing::FileBytes;
using testing::TempDir;
using testing::WriteBytes;

// A failed ASSERT leaves only this helper, and the calling test goes on; its comparison of the
// file's bytes then fails as well.
void WriteLine(TextFile& file, std::string_view text) {
  ASSERT_TRUE(file.Write(text));
  ASSERT_TRUE(file.WriteLineEnd());
}

TEST(TextFile, UnixConventionWritesUtf8AndLf) {
  TempDir dir;
  DiskTextFiles files(TextConvention::Unix);
  auto file = files.Create(dir.Path("out.txt"));
  ASSERT_TRUE(file);
  // The input is code page bytes, and control codes count as the pictures they show on screen: 01h
  // becomes the smiling face and 7Fh the house, not control characters.
  WriteLine(*file, "a\xda\xc4\xbf \x01\x7f\x81\xe1");
  ASSERT_TRUE(file->Close());
  EXPECT_EQ(FileBytes(dir.Path("out.txt")), "a┌─┐ ☺⌂üß\n");
}

TEST(TextFile, DosConventionWritesCodePageBytesAndCrLf) {
  TempDir dir;
  DiskTextFiles files(TextConvention::Dos);
  auto file = files.Create(dir.Path("out.txt"));
  ASSERT_TRUE(file);
  // The same kind of bytes as in the Unix test, but here they reach the file unconverted; only the
  // line end differs from what was given.
  WriteLine(*file, "a\xda\xc4\xbf\x81");
  ASSERT_TRUE(file->Close());
  EXPECT_EQ(FileBytes(dir.Path("out.txt")), "a\xda\xc4\xbf\x81\r\n");
}

// The setting is read without regard to case, and with the variable unset the Unix convention
// applies.
TEST(TextFile, ConventionComesFromQuireText) {
  ::setenv("QUIRE_TEXT", "DOS", 1);
  EXPECT_EQ(TextConventionFromEnvironment(), TextConvention::Dos);
  ::setenv("QUIRE_TEXT", "unix", 1);
  EXPECT_EQ(TextConventionFromEnvironment(), TextConvention::Unix);
  ::unsetenv("QUIRE_TEXT");
  EXPECT_EQ(TextConventionFromEnvironment(), TextConvention::Unix);
}

TEST(TextFile, CreateEmptiesAnExistingFile) {
  TempDir dir;
  const std::string path = dir.Path("out.txt");
  // Longer than the new text, so a file that was not emptied would show its old tail.
  WriteBytes(path, "old content that is longer");
  DiskTextFiles files(TextConvention::Dos);
  auto file = files.Create(path);
  ASSERT_TRUE(file);
  WriteLine(*file, "new");
  ASSERT_TRUE(file->Close());
  EXPECT_EQ(FileBytes(path), "new\r\n");
}

TEST(TextFile, AppendCutsAtTheFirstEndMarkAmongTheLast128Bytes) {
  struct Case {
    std::string before;
    std::string after;
  };
  const std::string early = "x\x1a" + std::string(200, 'y');  // mark 201 bytes before the end
  // In the third case the cut is at the first of three marks, at index 3, so the line end behind
  // it goes too and "new" joins "old" directly. In the fourth the mark lies outside the last 128
  // bytes and is kept as ordinary content.
  const Case cases[] = {
      {"old\r\n", "old\r\nnew\r\n"},
      {"old\r\n\x1a", "old\r\nnew\r\n"},
      {"old\x1a\x1a\r\n\x1a", "oldnew\r\n"},
      {early, early + "new\r\n"},
      {"", "new\r\n"},
  };
  TempDir dir;
  DiskTextFiles files(TextConvention::Dos);
  for (const Case& c : cases) {
    const std::string path = dir.Path("log.txt");
    WriteBytes(path, c.before);
    auto file = files.Append(path);
    ASSERT_TRUE(file);
    WriteLine(*file, "new");
    ASSERT_TRUE(file->Close());
    EXPECT_EQ(FileBytes(path), c.after) << c.before;
  }
}

TEST(TextFile, RestoreGivesAnAppendedFileBackItsBytes) {
  TempDir dir;
  DiskTextFiles files(TextConvention::Dos);
  const std::string path = dir.Path("log.txt");
  // The second content is cut to "old" by the append, so the five bytes from the first mark on
  // must be remembered and put back, not just the added text removed.
  for (const std::string& before : {std::string("old\r\n"), std::string("old\x1a\r\n\x1a\x1a")}) {
    WriteBytes(path, before);
    auto file = files.Append(path);
    ASSERT_TRUE(file);
    WriteLine(*file, std::string(3000, 'n'));  // more than the buffer: part of it is on disk
    // No Close follows: the file must have its old bytes as soon as Restore returns.
    file->Restore();
    EXPECT_EQ(FileBytes(path), before);
  }
}

TEST(TextFile, NamesThatCannotBeWrittenChangeNothing) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("folder"));
  const std::string readOnly = dir.Path("readonly.txt");
  WriteBytes(readOnly, "keep");
  ::chmod(readOnly.c_str(), 0444);
  DiskTextFiles files(TextConvention::Unix);
  // A directory, a file without write permission, a missing parent, no name at all, and a name of
  // 300 characters, above the usual limit of 255. The superuser may open a 0444 file for writing,
  // so run as root that case passes only if the permission bits themselves are looked at.
  const std::string names[] = {dir.Path("folder"), readOnly, dir.Path("missing/out.txt"), "",
                               dir.Path(std::string(300, 'n'))};
  for (const std::string& name : names) {
    EXPECT_FALSE(files.Create(name)) << name;
    EXPECT_FALSE(files.Append(name)) << name;
  }
  EXPECT_EQ(FileBytes(readOnly), "keep");
  EXPECT_FALSE(std::filesystem::exists(dir.Path("missing")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("folder")));
}

TEST(TextFile, ExistsForFilesButNotForDirectories) {
  TempDir dir;
  WriteBytes(dir.Path("there.txt"), "");
  DiskTextFiles files(TextConvention::Unix);
  EXPECT_TRUE(files.Exists(dir.Path("there.txt")));
  // A device counts as existing, though it is no regular file.
  EXPECT_TRUE(files.Exists("/dev/full"));
  EXPECT_FALSE(files.Exists(dir.Path("")));
  EXPECT_FALSE(files.Exists(dir.Path("absent.txt")));
  EXPECT_FALSE(files.Exists(""));
  EXPECT_TRUE(files.Delete(dir.Path("there.txt")));
  EXPECT_FALSE(files.Exists(dir.Path("there.txt")));
}

// A send cancelled after "overwrite" deletes what it wrote to; a device or a pipe of that name
// is not the send's to remove.
TEST(TextFile, DeleteRemovesOnlyRegularFiles) {
  TempDir dir;
  const std::string pipe = dir.Path("pipe");
  // Nobody has the other end of this pipe open, so an operation that opened it could wait forever;
  // Delete has to decide by the file's type.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  DiskTextFiles files(TextConvention::Unix);
  EXPECT_FALSE(files.Delete(pipe));
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_FALSE(files.Delete(dir.Path("absent.txt")));
}

// "~/" stands for the home directory in every operation on a name, as the reader would type it.
TEST(TextFile, LeadingTildeSlashIsTheHomeDirectory) {
  TempDir dir;
  const char* old = std::getenv("HOME");
  // Copied, because the pointer from getenv may no longer be good once setenv has changed the
  // variable.
  const std::string savedHome = old ? old : "";
  ::setenv("HOME", dir.Path("").c_str(), 1);
  DiskTextFiles files(TextConvention::Unix);
  EXPECT_FALSE(files.Exists("~/notes.txt"));
  auto file = files.Create("~/notes.txt");
  ASSERT_TRUE(file);
  WriteLine(*file, "one");
  ASSERT_TRUE(file->Close());
  // Append has to expand the name to the same file that Create made, or "one" would be missing
  // from the result.
  auto more = files.Append("~/notes.txt");
  ASSERT_TRUE(more);
  WriteLine(*more, "two");
  ASSERT_TRUE(more->Close());
  EXPECT_EQ(FileBytes(dir.Path("notes.txt")), "one\ntwo\n");
  EXPECT_TRUE(files.Exists("~/notes.txt"));
  EXPECT_FALSE(files.Exists("~notes.txt")) << "only ~/ names the home directory";
  EXPECT_TRUE(files.Delete("~/notes.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("notes.txt")));
  if (old) {
    ::setenv("HOME", savedHome.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

// Every write to /dev/full fails for want of space, which makes the moment of the real write
// visible.
TEST(TextFile, FullDiskFailsAtTheFlushAndStaysFailed) {
  DiskTextFiles files(TextConvention::Unix);
  auto small = files.Create("/dev/full");
  ASSERT_TRUE(small);
  // These few bytes stay in the buffer, so the write succeeds and the error first shows at Close.
  // A caller must therefore check Close as well.
  EXPECT_TRUE(small->Write("fits in the buffer"));
  EXPECT_FALSE(small->Close());

  auto large = files.Append("/dev/full");
  ASSERT_TRUE(large);
  // 2000 bytes do not fit in the buffer, so part must go to the device at once and the failure
  // shows here.
  EXPECT_FALSE(large->Write(std::string(2000, 'x')));
  // A line end alone would fit in the buffer; it fails because the earlier error is kept.
  EXPECT_FALSE(large->WriteLineEnd());
  EXPECT_FALSE(large->Close());
}

}  // namespace
}  // namespace quire
