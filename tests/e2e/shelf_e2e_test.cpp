// A shelf of three books in a real terminal: it starts on the list of its books, opens each,
// every quit key of a book comes back to the list with the book's view kept, and the list's own
// quit keys, Ctrl-C and a quit inside a book's failure end the program. Every image is checked
// before the terminal is touched, and each book keeps its own place between runs.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "book/book_builder.h"
#include "book/book_loader.h"
#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

// The widest title, "Alpha book", sets the width; shorter titles start in the same column, so the
// checks below compare ten characters, trailing blanks included.
constexpr int kTitleColumn = 36;  // 41 - (title width 10) div 2
constexpr int kFirstRow = 13;     // three items stand one row above 14 - 3 div 2

// The tests rely on this shape: two sections make the book open on a section menu, and 80 numbered
// lines leave room to page down twice. A page moves 22 lines, so the top line goes from 1 to 23
// and then 45.
std::string AlphaSource() {
  std::string source = "@title Alpha book\n@section One\n@verbatim\n";
  for (int i = 1; i <= 80; ++i)
    source += "Alpha line " + std::to_string(i) + "\n";
  return source + "@end\n@section Two\nAlpha second section.\n";
}

class ShelfOfThree : public ::testing::Test {
 protected:
  // Builds the shelf once for the whole suite; the tests share the file and only read it. The
  // order of the sources is the order on the command line, and so the order the tests expect in
  // the list.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"a.qb", AlphaSource()},
        {"b.qb", "Beta only text.\n"},
        {"c.qb", "@title Gamma\nGamma text.\n"}};
    std::string command = std::string(QUIRE_BOOK_PATH) + " build";
    for (const auto& [name, text] : sources) {
      WriteBytes(dir_->Path(name), text);
      command += " " + dir_->Path(name);
    }
    shelf_ = dir_->Path("shelf");
    // The tool's output goes to a log so that the exception below can quote the reason for a
    // failed build.
    command +=
        " -o " + shelf_ + " --viewer " + QUIRE_VIEWER_PATH + " > " + dir_->Path("log") + " 2>&1";
    if (std::system(command.c_str()) != 0)
      throw std::runtime_error("quire-book failed: " + FileBytes(dir_->Path("log")));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // Output is read only while the harness waits, so after the heading appears the rest of the
  // screen still has to be read before a test looks at other rows or types on.
  static void OnShelf(PtySession& session) {
    ASSERT_TRUE(session.WaitForText(2, "Choose a book")) << session.Screen().Dump();
    session.WaitSettled(50);
  }
  static void Shows(PtySession& session, int row, const std::string& text) {
    ASSERT_TRUE(session.WaitForText(row, text)) << text << "\n" << session.Screen().Dump();
    session.WaitSettled(50);
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::string shelf_;
};

// One session throughout, because each step depends on the one before: the list comes back with
// its bar on the book just left, so a single Down reaches the next book.
TEST_F(ShelfOfThree, StartsOnTheShelfOpensEachBookAndComesBackFromEveryQuitKey) {
  PtySession session(BookSession(shelf_, dir_->Root()));
  OnShelf(session);
  EXPECT_EQ(session.RowText(kFirstRow, kTitleColumn, kTitleColumn + 9), "Alpha book");
  EXPECT_EQ(session.RowText(kFirstRow + 1, kTitleColumn, kTitleColumn + 9), "b.qb      ")
      << "a book without a title is listed by the name of its file";
  EXPECT_EQ(session.RowText(kFirstRow + 2, kTitleColumn, kTitleColumn + 9), "Gamma     ");

  session.Type("<Enter>");
  Shows(session, 25, "Select with arrow keys");  // Alpha's own section menu
  session.Type("<Enter>");
  Shows(session, 2, "Alpha line 1");
  session.Type("<PgDn>Q");
  OnShelf(session);

  session.Type("<Down><Enter>");
  Shows(session, 2, "Beta only text.");
  session.Type("<Esc>");
  Shows(session, 25, "Quit? (Y/N)");
  session.Type("Y");
  OnShelf(session);

  session.Type("<Down><Enter>");
  Shows(session, 2, "Gamma text.");
  session.Type("Q");
  OnShelf(session);

  session.Type("<Home><Enter>");
  Shows(session, 2, "Alpha line 23");  // the view as it was left, no section menu again
  session.Type("M");
  Shows(session, 25, "Select with arrow keys");
  session.Type("Q");
  OnShelf(session);

  // The bar is still on Alpha, and leaving through the section menu has not moved its view.
  session.Type("<Enter>");
  Shows(session, 2, "Alpha line 23");
  // Type pauses after each Esc, so the program gets two separate Esc keys. This question stands in
  // row 13, while the single Esc in Beta asked on row 25 in a slightly different wording.
  session.Type("<Esc><Esc>");
  Shows(session, 13, "Quit ? (Y/N)");
  session.Type("Y");
  OnShelf(session);

  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  EXPECT_EQ(session.SttyState(), session.InitialStty());
}

TEST_F(ShelfOfThree, EndsFromTheShelfAndOnCtrlCAnywhere) {
  // The keys bring the session to the place to end from; end is run separately, once the screen
  // has settled there. Empty keys stay on the shelf.
  struct Case {
    const char* name;
    const char* keys;
    std::function<void(PtySession&)> end;
    int status;
  };
  const auto type = [](const char* keys) { return [keys](PtySession& s) { s.Type(keys); }; };
  // Sent as the raw control byte, not as a key script.
  const auto ctrlC = [](PtySession& s) { s.Send("\x03"); };
  for (const Case& c : {
           Case{"quit box yes", "", type("<Esc>Y"), 0},
           Case{"quit box Q", "", type("<Esc>Q"), 0},
           Case{"Ctrl-C on the shelf", "", ctrlC, 128 + SIGINT},
           Case{"Ctrl-C in a book", "<End><Enter>", ctrlC, 128 + SIGINT},
       }) {
    SCOPED_TRACE(c.name);
    PtySession session(BookSession(shelf_, dir_->Root()));
    OnShelf(session);
    session.Type(c.keys);
    session.WaitSettled(50);
    c.end(session);
    // ShellStatus gives 128 plus the signal for a program ended by one, so Ctrl-C is expected as
    // 130 where SIGINT is 2.
    EXPECT_EQ(session.WaitExit().ShellStatus(), c.status);
    EXPECT_EQ(session.SttyState(), session.InitialStty());
  }
}

TEST_F(ShelfOfThree, CancelOnTheShelfGoesBackToTheBookLastRead) {
  PtySession session(BookSession(shelf_, dir_->Root()));
  OnShelf(session);
  session.Type("C");
  // Nothing is expected to change here, so there is no new text to wait for; the heading is
  // checked after the output has gone quiet.
  session.WaitSettled(50);
  EXPECT_NE(session.RowText(2).find("Choose a book"), std::string::npos)
      << "nothing read yet: the shelf stays";
  session.Type("<End><Enter>Q");
  OnShelf(session);
  // Home moves the bar to Alpha first, so that Gamma appearing shows that C follows the book last
  // read and not the bar.
  session.Type("<Home>C");
  Shows(session, 2, "Gamma text.");
  session.Type("Q");
  OnShelf(session);
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
}

TEST_F(ShelfOfThree, EachBookKeepsItsOwnPlaceBetweenRuns) {
  // Both runs share this state directory, which starts empty for this test. The state has to be
  // switched on explicitly, since sessions have it off by default.
  TempDir state;
  auto options = [&] {
    SessionOptions o = BookSession(shelf_, dir_->Root());
    o.env.push_back("QUIRE_STATE=on");
    o.env.push_back("XDG_STATE_HOME=" + state.Root());
    return o;
  };
  {
    PtySession session(options());
    OnShelf(session);
    session.Type("<Enter><Enter>");
    Shows(session, 2, "Alpha line 1");
    session.Type("<PgDn><PgDn>Q");
    OnShelf(session);
    session.Type("<Down><Enter>");
    Shows(session, 2, "Beta only text.");
    session.Type("<Right><Right>Q");
    OnShelf(session);
    session.Type("Q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  }
  PtySession session(options());
  OnShelf(session);
  // The second Enter passes Alpha's section menu, and the apostrophe then goes to the place kept
  // from the first run.
  session.Type("<Enter><Enter>'");
  Shows(session, 2, "Alpha line 45");
  session.Type("Q");
  OnShelf(session);
  session.Type("<Down><Enter>'");
  // Both halves are needed: a row without "Beta" could also be one where the book is not drawn
  // yet, and "only text." alone also matches the unshifted row.
  EXPECT_TRUE(session.WaitFor([&] {
    const std::string row = session.RowText(2);
    return row.find("Beta") == std::string::npos && row.find("only text.") != std::string::npos;
  })) << "shifted right as it was left\n"
      << session.Screen().Dump();
  session.Type("Q");
  OnShelf(session);
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
}

// A shelf made here from the viewer that books are attached to, with the books given.
std::string MadeShelf(const TempDir& dir, const std::string& name,
                      const std::vector<AttachedBook>& books) {
  const std::string path = dir.Path(name);
  const std::string viewer = FileBytes(QUIRE_VIEWER_PATH);
  // Attaches the images directly instead of running the build tool, so a test can pass in altered
  // images or too many of them.
  const auto bytes =
      AttachBooks(std::span(reinterpret_cast<const uint8_t*>(viewer.data()), viewer.size()), books);
  WriteBytes(path, std::string(bytes.begin(), bytes.end()));
  // The written file must be executable to be started. EXPECT is used because ASSERT cannot return
  // from a function that has a value to give back.
  EXPECT_EQ(std::system(("chmod +x " + path).c_str()), 0);
  return path;
}

// A full shelf on 80 x 24: its list's three columns of titles stand one row higher than on 25
// rows (the heading's panel ends on row 3), so that the help line keeps row 24.
TEST_F(ShelfOfThree, FiftySixBooksOnTwentyFourRowsStandAboveTheHelpLine) {
  TempDir dir;
  std::vector<AttachedBook> books;
  for (int i = 1; i <= 56; ++i) {
    // The leading zero keeps all titles at 8 characters, on which the column positions below
    // depend.
    const std::string title = (i < 10 ? "Title 0" : "Title ") + std::to_string(i);
    books.push_back({BookBuilder().Title(title).Line(title + " text").Build(), "x"});
  }
  PtySession session(BookSession(MadeShelf(dir, "full", books), dir.Root(), {}, 24));
  OnShelf(session);
  // Titles of 8 characters: the columns at 13, 37 and 61, of 19, 19 and 18 titles.
  struct Place {
    // The first and last title of each column: rows 5 to 23 hold 19 titles and rows 5 to 22 hold
    // 18, so 19 + 19 + 18 = 56.
    int row, column;
    const char* title;
  };
  for (const Place& p :
       {Place{5, 13, "Title 01"}, Place{23, 13, "Title 19"}, Place{5, 37, "Title 20"},
        Place{23, 37, "Title 38"}, Place{5, 61, "Title 39"}, Place{22, 61, "Title 56"}}) {
    EXPECT_EQ(session.RowText(p.row, p.column, p.column + 7), p.title) << session.Screen().Dump();
  }
  // The help text is 74 characters with its outer blanks, filling columns 4 to 77 and leaving
  // three columns free on each side of 80.
  EXPECT_EQ(session.RowText(24, 4, 77),
            " Select with arrow keys, Enter to accept, <C>ancel, Escape or \"Q\" to quit ");
  session.Type("<End><Enter>");
  Shows(session, 2, "Title 56 text");
  session.Type("Q");
  OnShelf(session);
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
}

TEST_F(ShelfOfThree, ADamagedImageAnywhereRefusesTheWholeShelfBeforeTheTerminalIsTouched) {
  const std::vector<uint8_t> sound = BookBuilder().Title("Sound").Line("sound").Build();
  std::vector<uint8_t> unsound = sound;
  // Changed before the book is attached, and the error expected is about the layout, not the
  // checksum. With both bytes 0xFF the value is 65535 in either byte order.
  unsound[2 * kTextBlockSize + header::kLineOffsets] = 0xFF;  // LineOffsets[1] = 65535
  unsound[2 * kTextBlockSize + header::kLineOffsets + 1] = 0xFF;
  std::string flipped = FileBytes(shelf_);
  // The search from the end takes the last marker, in case the executable holds the same letters
  // earlier. Two image sizes skip the first two books, and an exclusive or with a nonzero value is
  // certain to change the byte.
  flipped[flipped.rfind("QUIREBKS") + 1000 + 2 * kImageSize] ^= 0x55;  // inside the third image
  struct Case {
    const char* name;
    std::string executable;
    // Compared as the beginning of the error output, so an entry may stop before the end of the
    // message.
    std::string error;
  };
  TempDir dir;
  const std::string flippedPath = dir.Path("flipped");
  WriteBytes(flippedPath, flipped);
  ASSERT_EQ(std::system(("chmod +x " + flippedPath).c_str()), 0);
  for (const Case& c : {
           Case{"checksum of the third", flippedPath,
                "quire: damaged book: book 3 of 3 (c.qb): attached image checksum"},
           Case{"layout of the second",
                MadeShelf(dir, "second",
                          {{sound, "one.qb"}, {unsound, "two.qb"}, {sound, "three.qb"}}),
                "quire: damaged book: book 2 of 3 (two.qb): LineOffsets[1] = 65535 lies outside "
                "text block 1\n"},
           Case{"too many", MadeShelf(dir, "57", std::vector<AttachedBook>(57, {sound, "x"})),
                "quire: this shelf holds 57 books, more than the 56 its list shows\n"},
       }) {
    SCOPED_TRACE(c.name);
    const std::string errors = dir.Path("stderr.txt");
    SessionOptions options;
    options.program = "/bin/sh";
    // The shell sends only stderr to a file; stdout stays on the terminal, so anything drawn there
    // would be counted. With exec the program replaces the shell, and the status is its own.
    options.args = {"-c", "exec " + c.executable + " 2>" + errors};
    PtySession session(options);
    EXPECT_EQ(session.WaitExit().ShellStatus(), 1);
    EXPECT_TRUE(FileBytes(errors).starts_with(c.error)) << FileBytes(errors);
    // WaitExit has read the output up to the end of the program, so a count of zero covers the
    // whole run.
    EXPECT_EQ(session.BytesReceived(), 0u) << session.Screen().Dump();
    EXPECT_EQ(session.SttyState(), session.InitialStty());
  }
}

}  // namespace
}  // namespace quire::e2e
