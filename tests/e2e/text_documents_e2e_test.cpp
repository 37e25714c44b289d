// `quire` on texts as a reader meets them: a slow producer's first line on the screen before it
// ends, a file far past a book's size opened and ended, a followed file that grows and one that
// is cut short, long lines wrapped and cut, a wide terminal showing a long line whole, a terminal
// of 40 × 10, and a text's control sequences, none of which reaches the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

// Runs the viewer itself on texts made by each test, either as files in a temporary directory or
// through a shell pipeline, and reads the result from the emulated screen. Row 1 holds the title,
// the text starts in row 2, and the last row holds the status: " L:" with the number of the last
// text line in view and the percentage reached. Keys drive the viewer, and a wait for expected
// text follows before rows are compared, as drawing runs alongside the test.
const std::string kQuire = QUIRE_PATH;

class TextDocuments : public ::testing::Test {
 protected:
  // The width is set afterwards because BookSession is given only the number of rows.
  SessionOptions Quire(std::vector<std::string> args, int rows = 25, int columns = 80) {
    SessionOptions options = BookSession(kQuire, dir_.Root(), std::move(args), rows);
    options.columns = columns;
    return options;
  }
  SessionOptions Shell(const std::string& line, int rows = 25, int columns = 80) {
    SessionOptions options = BookSession("/bin/sh", dir_.Root(), {"-c", line}, rows);
    options.columns = columns;
    return options;
  }
  // Waiting for the exit also makes sure that the program has ended before a test removes or
  // replaces its file.
  static void Quit(PtySession& session) {
    session.Type("q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  }

  // A member of the fixture outlives the sessions, which are locals of the test bodies, so the
  // directory is still there while they are torn down.
  TempDir dir_;
};

TEST_F(TextDocuments, ASlowProducersFirstLineIsShownBeforeItEnds) {
  // The viewer's standard input is the pipe, so its keys have to come from the terminal. exec puts
  // it in place of the subshell at the end of the pipeline.
  PtySession session(Shell("(echo first line; sleep 4; echo second line) | exec " + kQuire));
  // The limit of 2500 milliseconds is below the producer's 4 seconds of sleep. A viewer that
  // waited for the end of its input would fail here.
  ASSERT_TRUE(session.WaitForText(2, "first line", 2500)) << session.Screen().Dump();
  EXPECT_TRUE(session.Running());
  EXPECT_EQ(session.RowText(3), std::string(80, ' ')) << "the second has not come";
  EXPECT_TRUE(session.WaitForText(3, "second line", 8000)) << session.Screen().Dump();
  Quit(session);
}

// Lines of about 60 bytes, numbered, with "the end" on the last one.
void WriteLargeText(const std::string& path, uint64_t bytes) {
  std::ofstream out(path, std::ios::binary);
  std::string block;
  uint64_t line = 0, written = 0;
  while (written < bytes) {
    block.clear();
    // Blocks of about 1 MiB keep memory use small whatever the file's size. Counting what is
    // already written stops the last block within one line of the requested size; the closing line
    // is added on top.
    while (block.size() < (1 << 20) && written + block.size() < bytes)
      block += "line " + std::to_string(++line) + " of a large text, written to be read later\n";
    out << block;
    written += block.size();
  }
  out << "the end, line " << ++line << "\n";
}

TEST_F(TextDocuments, AFileFarPastABooksSizeOpensAtOnceAndEnds) {
  struct Case {
    const char* name;
    uint64_t bytes;
    bool large;
  };
  const Case cases[] = {{"100 MB", uint64_t{100} << 20, false}, {"1 GB", uint64_t{1} << 30, true}};
  for (const Case& c : cases) {
#ifdef QUIRE_SANITIZED
    if (c.large) continue;  // kept out of the sanitizer's pass: its scan would take minutes
#endif
    const std::string path = dir_.Path("large.txt");
    WriteLargeText(path, c.bytes);
    PtySession session(Quire({"large.txt"}));
    ASSERT_TRUE(session.WaitForText(2, "line 1 of a large text")) << c.name;
    EXPECT_TRUE(session.WaitForText(1, "large.txt")) << c.name;
    session.Type("<End>");
    // With 25 rows, row 24 is the last one of the text. The long limit leaves time to reach the
    // end of the 1 GB file.
    ASSERT_TRUE(
        session.WaitFor([&] { return session.RowText(24).starts_with("the end, line "); }, 30000))
        << c.name << "\n"
        << session.Screen().Dump();
    const std::string row = session.RowText(24);
    const std::string last = row.substr(14, row.find(' ', 14) - 14);
    // The status pads short numbers to five places, as in " L:    3". Both files have over a
    // million lines, so here the number follows the colon directly.
    EXPECT_TRUE(session.WaitForText(25, " L:" + last + " 100%")) << c.name << "\n"
                                                                 << session.RowText(25);
    Quit(session);
    std::filesystem::remove(path);
  }
}

TEST_F(TextDocuments, AFollowedFileShowsWhatItGainsAndIsReadAgainWhenCutShort) {
  const std::string path = dir_.File("log.txt", "first entry\n");
  PtySession session(Quire({"log.txt"}));
  ASSERT_TRUE(session.WaitForText(2, "first entry")) << session.Screen().Dump();
  // The view has to be at the end for the new lines to pull it along.
  session.Type("<End>");
  session.WaitSettled(100);
  // The temporary stream is closed at the end of the statement, so the entry is in the file before
  // the wait begins.
  std::ofstream(path, std::ios::app) << "second entry\n";
  EXPECT_TRUE(session.WaitForText(3, "second entry")) << session.Screen().Dump();
  std::string many;
  // With the two earlier entries this makes 42 lines for the 23 text rows, so the view has to
  // scroll to show the last one.
  for (int n = 1; n <= 40; ++n)
    many += "entry " + std::to_string(n) + "\n";
  std::ofstream(path, std::ios::app) << many;
  EXPECT_TRUE(session.WaitForText(24, "entry 40")) << "the end stays in view";
  // The new content is shorter than what has already been read, so the file's size goes down
  // instead of growing.
  std::ofstream(path, std::ios::trunc) << "a new start\n";
  EXPECT_TRUE(session.WaitForText(25, "  log.txt was cut short: read again from its start"))
      << session.Screen().Dump();
  EXPECT_TRUE(session.WaitForText(2, "a new start")) << session.Screen().Dump();
  // The key replaces the notice in row 25 with the status, which now counts a single line.
  session.Type("<Home>");
  EXPECT_TRUE(session.WaitForText(25, " L:    1 100%")) << session.Screen().Dump();
  Quit(session);
}

TEST_F(TextDocuments, LongLinesWrapAndACutOfThemShiftsSideways) {
  dir_.File("long.txt", "short\n" + std::string(150, 'x') + "\nafter\n");
  PtySession session(Quire({"long.txt"}));
  ASSERT_TRUE(session.WaitForText(5, "after")) << session.Screen().Dump();
  EXPECT_EQ(session.RowText(3), std::string(80, 'x'));
  EXPECT_EQ(session.RowText(4), std::string(70, 'x') + std::string(10, ' '));
  EXPECT_TRUE(session.WaitForText(25, " L:    3 100%"));
  session.Type("W");
  ASSERT_TRUE(session.WaitForText(4, "after")) << session.Screen().Dump();
  // A cut line gives up its last column to a marker, leaving 79 characters. Once shifted it has a
  // marker at each end and 78 between them. As the characters are all alike, the test proves that
  // the line shifted, not how far.
  EXPECT_EQ(session.RowText(3), std::string(79, 'x') + "\xAF");
  session.Type("<Right>");
  EXPECT_TRUE(session.WaitFor([&] {
    return session.RowText(3) == "\xAE" + std::string(78, 'x') + "\xAF";
  })) << session.Screen().Dump();
  Quit(session);
}

TEST_F(TextDocuments, AWideTerminalShowsALongLineWholeAndASmallOneWorks) {
  dir_.File("wide.txt", std::string(150, '=') + "|\nnext\n");
  PtySession wide(Quire({"wide.txt"}, 30, 200));
  ASSERT_TRUE(wide.WaitForText(3, "next")) << wide.Screen().Dump();
  // 150 signs, the closing bar and 49 blanks make up the 200 columns.
  EXPECT_EQ(wide.RowText(2), std::string(150, '=') + "|" + std::string(49, ' '));
  EXPECT_EQ(wide.RowText(30).substr(0, 13), " L:    2 100%");
  Quit(wide);

  std::string lines;
  for (int n = 1; n <= 20; ++n)
    lines += "row " + std::to_string(n) + "\n";
  dir_.File("small.txt", lines);
  PtySession small(Quire({"small.txt"}, 10, 40));
  ASSERT_TRUE(small.WaitForText(2, "row 1")) << small.Screen().Dump();
  EXPECT_EQ(small.RowText(9).substr(0, 6), "row 8 ");
  // Rows 2 to 9 show 8 of the 20 lines, hence 40%. The expected text is exactly 40 characters, the
  // full width of the terminal.
  EXPECT_EQ(small.RowText(10), std::string(" L:    8  40% \x18/\x19, PgUp/Dn,Hm,End, <F>in"));
  small.Type("<PgDn>");
  EXPECT_TRUE(small.WaitForText(2, "row 8 ")) << small.Screen().Dump();
  small.Type("I");
  EXPECT_TRUE(small.WaitForText(10, "  needs 80 x 24: widen the terminal."))
      << small.Screen().Dump();
  small.Type("x");
  EXPECT_TRUE(small.WaitForText(10, " L:   15  75%")) << small.Screen().Dump();
  Quit(small);
}

// Sequences that would set the title or ask the terminal to answer, a C1 control and a C0 one:
// the text around them is shown, the sequences are never sent.
TEST_F(TextDocuments, NoControlSequenceOfATextReachesTheTerminal) {
  struct Case {
    std::string sequence, shown;
  };
  const std::vector<Case> cases = {
      {"\x1b]2;EVIL\x07", "beforeafter"}, {"\x1b[6n", "beforeafter"},  {"\x1b[>c", "beforeafter"},
      {"\x1bP1$qm\x1b\\", "beforeafter"}, {"\xC2\x9b", "beforeafter"}, {"\x07", "beforeafter"},
  };
  std::string text;
  for (const Case& c : cases)
    text += "before" + c.sequence + "after\n";
  dir_.File("controls.txt", text);
  PtySession session(Quire({"controls.txt"}));
  // One line per case starting in row 2, so the last of the six is in row 7; once it shows, the
  // rows above can be compared.
  ASSERT_TRUE(session.WaitForText(1 + static_cast<int>(cases.size()), "beforeafter"))
      << session.Screen().Dump();
  for (size_t i = 0; i < cases.size(); ++i) {
    // "beforeafter" has 11 characters; the twelfth must be blank, so nothing is left over behind
    // the text. A character shown in place of the sequence would break the match as well.
    EXPECT_EQ(session.RowText(2 + static_cast<int>(i)).substr(0, 12), cases[i].shown + " ") << i;
    // This searches the raw bytes sent to the terminal, not the screen. The last case is the
    // single byte 07, so the test also fails if the viewer sends a bell of its own.
    EXPECT_EQ(session.Output().find(cases[i].sequence), std::string::npos) << i;
  }
  // Catches the title's text even if it was sent without the bytes around it.
  EXPECT_EQ(session.Output().find("EVIL"), std::string::npos);
  Quit(session);
}

}  // namespace
}  // namespace quire::e2e
