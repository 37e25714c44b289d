// The text document: its header facts, its lines as wc -l counts them and as printing and sending
// read them, the encoding and the byte-order mark, the key of its place, a followed file that
// grows, shrinks or is replaced, and a pipe that stops at its cap.
#include "document/text_document.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"
#include "text/pipe_source.h"

namespace quire::testing {
namespace {

// Throws when the file does not open, so the tests can use the result without a null check and a
// failure names the path.
std::unique_ptr<TextDocument> Open(const std::string& path) {
  int error = 0;
  auto document = TextDocument::OfFile(path, error);
  if (!document) throw std::runtime_error("cannot open " + path);
  return document;
}

// The stream is a temporary, closed at the end of the statement, so the text is in the file before
// the next call looks at it.
void Append(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::app | std::ios::binary) << text;
}

TEST(TextDocument, HasAReadersHeaderAndNoLineOfAnotherKind) {
  TempDir dir;
  // The first two lines look like a book's program line and screen-only line; a text file must
  // show them as plain text. The accented letter of the file name becomes 82h, its code page 437
  // byte, in the title.
  auto text = Open(dir.File("caf\xC3\xA9.txt", "[Xprog.exe]Run\n-C-screen only\nplain\n"));
  text->IndexTo(kLastLine, nullptr);
  EXPECT_EQ(text->BookTitle(), "caf\x82.txt");
  EXPECT_EQ(text->Margin(), 0);
  EXPECT_EQ(text->PrintPermission(), 2);
  EXPECT_FALSE(text->PageBreakChar());
  EXPECT_FALSE(text->HasBackdrop());
  EXPECT_EQ(text->SectionCount(), 0);
  EXPECT_TRUE(text->SwapRegion().empty());
  ASSERT_EQ(text->LineCount(), 3);
  EXPECT_TRUE(text->LineCountFinal());
  EXPECT_EQ(text->LineText(1, true).text, "[Xprog.exe]Run");
  for (LineNumber n = 1; n <= 3; ++n)
    EXPECT_EQ(text->LineText(n, true).kind, LineKind::Text) << n;
}

TEST(TextDocument, LinesAreThoseOfWcAsPrintingAndSendingReadThem) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    LineNumber lines;
    std::string firstWithCodes, firstRaw;
  };
  // LineText gives the converted line, RawLine the bytes of the file without line end and
  // byte-order mark. ESC[1m and ESC[0m become the codes 06h and 05h. The spade is 06h in code page
  // 437 and would pass for the bold code, so it turns into "?"; the tab after it then fills
  // columns 2 to 8 with seven spaces.
  const Case cases[] = {
      {"no final newline", "one\ntwo", 2, "one", "one"},
      {"a form feed splits no line", "page\fnext\n", 1, "pagenext", "page\fnext"},
      {"CR LF", "dos\r\nline\r\n", 2, "dos", "dos"},
      {"emphasis as codes", "\x1b[1mbold\x1b[0m x\n", 1,
       "\x06"
       "bold\x05"
       " x",
       "\x1b[1mbold\x1b[0m x"},
      {"a glyph that reads as a code", "\xE2\x99\xA0\t!\n", 1, "?       !", "\xE2\x99\xA0\t!"},
      {"byte-order mark", "\xEF\xBB\xBFmarked\n", 1, "marked", "marked"},
  };
  for (const Case& c : cases) {
    auto text = Open(dir.File("t.txt", c.text));
    text->IndexTo(kLastLine, nullptr);
    EXPECT_EQ(text->LineCount(), c.lines) << c.name;
    EXPECT_EQ(text->LineText(1, true).text, c.firstWithCodes) << c.name;
    EXPECT_EQ(text->RawLine(1), c.firstRaw) << c.name;
  }
}

TEST(TextDocument, TheEncodingComesFromTheFirstBytes) {
  TempDir dir;
  // Both files show the same letter, 82h. C3h A9h is valid UTF-8 and is converted; a lone 82h is
  // not, so that file is read as code page 437 and the byte stays. The size counts bytes of the
  // file, 6 and 5, not letters.
  const struct {
    std::string text, encoding, first;
  } cases[] = {
      {"caf\xC3\xA9\n", "Encoding: UTF-8", "caf\x82"},
      {"caf\x82\n", "Encoding: code page 437", "caf\x82"},
  };
  for (const auto& c : cases) {
    auto text = Open(dir.File("e.txt", c.text));
    text->IndexTo(kLastLine, nullptr);
    EXPECT_EQ(text->InfoLines(5), c.encoding);
    EXPECT_EQ(text->LineText(1, false).text, c.first);
    EXPECT_EQ(text->InfoLines(3), "Size: " + std::to_string(c.text.size()) + " bytes");
  }
}

TEST(TextDocument, ThePlaceIsKeptUnderThePathAndTheFirstBytes) {
  TempDir dir;
  const std::string path = dir.File("p.txt", "first text\n");
  const auto key = Open(path)->PlaceKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(Open(path)->PlaceKey(), key);
  EXPECT_EQ(Open(dir.Path(".") + "/p.txt")->PlaceKey(), key) << "the real path";
  // The same bytes under another path give another key, and so do other bytes under the same path,
  // so neither part of the key is enough alone.
  EXPECT_NE(Open(dir.File("q.txt", "first text\n"))->PlaceKey(), key);
  dir.File("p.txt", "other text\n");
  EXPECT_NE(Open(path)->PlaceKey(), key);
  int error = 0;
  const std::string title = "standard input";
  // A document opened under a given title has no key, even though its path and bytes would give
  // one.
  EXPECT_FALSE(TextDocument::OfFile(path, error, &title)->PlaceKey());
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[1]);
  EXPECT_FALSE(TextDocument::OfPipe(fds[0], {}, title)->PlaceKey());
}

// Followed: its watch wakes the background, which counts what was added, or reads the file again
// from its start when it was cut short or another file took its name.
TEST(TextDocument, AFollowedFileThatChangesIsReadOnOrAgain) {
  TempDir dir;
  const std::string path = dir.File("log.txt", "one\ntwo\n");
  auto text = Open(path);
  text->IndexTo(kLastLine, nullptr);
  // This round runs before the file changes; each later round follows one change and must report
  // that change alone.
  text->WorkInBackground(true, nullptr);
  Append(path, "three\n");
  BackgroundStep step = text->WorkInBackground(true, nullptr);
  EXPECT_FALSE(step.restarted);
  EXPECT_EQ(text->LineCount(), 3);
  EXPECT_GE(step.fd, 0) << "the watch is waited for";

  // The file shrinks from 14 bytes to 4, so the lines counted so far no longer hold: the count
  // must be 1, not 3 or 4.
  dir.File("log.txt", "cut\n");
  step = text->WorkInBackground(true, nullptr);
  EXPECT_TRUE(step.restarted);
  EXPECT_EQ(step.message, "log.txt was cut short: read again from its start");
  EXPECT_EQ(text->LineCount(), 1);
  EXPECT_EQ(text->LineText(1, false).text, "cut");

  const std::string other = dir.File("new.txt", "new one\nnew two\n");
  // The new file has 16 bytes against the 4 read before, so its size alone would pass for growth.
  // It must be known as another file, or reading would go on in the middle of it.
  std::filesystem::rename(other, path);
  step = text->WorkInBackground(true, nullptr);
  EXPECT_TRUE(step.restarted);
  EXPECT_EQ(step.message, "log.txt was replaced: read again from its start");
  EXPECT_EQ(text->LineCount(), 2);
  EXPECT_EQ(text->LineText(2, false).text, "new two");
}

TEST(TextDocument, APipeStopsAtItsCapWithAMessageAndKeepsWhatCame) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  text::PipeLimits limits;
  // The memory limit lies below the cap, so the text outgrows memory before it reaches the cap and
  // the spill directory comes into use.
  limits.memoryBytes = 64;
  limits.capBytes = 100;
  limits.spillDirectory = std::filesystem::temp_directory_path().string();
  auto text = TextDocument::OfPipe(fds[0], limits, "standard input");
  // Each byte is a line of its own, so a cap of 100 bytes must leave exactly 100 lines. The 200
  // bytes fit into the pipe's buffer, so the write does not block although nobody reads yet.
  const std::string lines(200, '\n');
  ASSERT_EQ(::write(fds[1], lines.data(), lines.size()), 200);
  std::string message;
  // One round need not reach the cap, so up to four are run until a message comes. The write end
  // stays open meanwhile, so it is the cap that stops the reading and not the end of the input.
  for (int i = 0; i < 4 && message.empty(); ++i)
    message = text->WorkInBackground(true, nullptr).message;
  ::close(fds[1]);
  EXPECT_EQ(message, "Standard input stopped at QUIRE_PIPE_LIMIT, 100 bytes");
  EXPECT_EQ(text->LineCount(), 100);
  EXPECT_TRUE(text->LineCountFinal());
  EXPECT_FALSE(text->CanGrow());
}

}  // namespace
}  // namespace quire::testing
