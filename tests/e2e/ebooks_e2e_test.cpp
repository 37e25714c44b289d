// `quire FILE` on e-books made by the test (an EPUB, an FB2, a web page): each opens on its section
// menu and shows the same screens as the book executable quire-book builds from it (but for the
// title row, where quire in the build tree offers its help); the executable runs on its own; an
// EPUB is known by its content under any name and from a pipe; a table of contents past the menu
// nests; and the hostile ones (DRM, a zip bomb) are refused
// in one line, by quire before the terminal is touched and by quire-book, which writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_books.h"
#include "support/ebook_fixtures.h"

namespace quire::e2e {
namespace {

const std::string kQuire = QUIRE_PATH;
const std::string kQuireBook = QUIRE_BOOK_PATH;

const std::string kFb2 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook "
    "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description><title-info><book-title>"
    "The Tale</book-title></title-info></description><body><section><title><p>Beginning</p>"
    "</title><p>Once upon a time.</p></section><section><title><p>Ending</p></title>"
    "<p>And so on.</p></section></body></FictionBook>\n";

const std::string kPage =
    "<html><head><title>The page</title></head><body><h1>The page</h1><h2>First</h2>"
    "<p>Some <b>bold</b> text.</p><h2>Second</h2><ul><li>one</li><li>two</li></ul></body></html>";

class Ebooks : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_.Path("novel.epub"), testing::GeneratedNovel(3, 8, 4).epub);
    WriteBytes(dir_.Path("tale.fb2"), kFb2);
    WriteBytes(dir_.Path("page.html"), kPage);
  }

  // Runs a command in the test's directory: its exit status, its standard error in `errors`.
  int Run(const std::string& command, std::string& errors) {
    const std::string line =
        "cd " + dir_.Root() + " && " + command + " > /dev/null 2> " + dir_.Path("errors");
    const int status = std::system(line.c_str());
    errors = FileBytes(dir_.Path("errors"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Build(const std::string& source, const std::string& book) {
    std::string errors;
    ASSERT_EQ(Run(kQuireBook + " build " + source + " -o " + book, errors), 0) << errors;
  }

  // A program's screens: the first, then one after each key, each waited for where the screens it
  // should show (but for the title row) are given.
  std::vector<std::vector<std::string>> Screens(
      const SessionOptions& options, const std::vector<std::string>& keys,
      const std::vector<std::vector<std::string>>& want = {}) {
    PtySession session(options);
    EXPECT_TRUE(session.WaitFor([&] {
      const std::string status = session.RowText(25);
      return status.find(" L: ") != std::string::npos ||
             status.find("Select with") != std::string::npos;
    })) << session.Screen().Dump();
    std::vector<std::vector<std::string>> screens;
    for (size_t i = 0; i <= keys.size(); ++i) {
      if (i > 0) session.Type(keys[i - 1]);
      if (i < want.size()) {
        session.WaitFor(
            [&] { return WithoutTitleRow(AllRows(session)) == WithoutTitleRow(want[i]); }, 3000);
      } else {
        session.WaitSettled(150);
      }
      screens.push_back(AllRows(session));
    }
    session.Signal(SIGTERM);
    session.WaitExit();
    return screens;
  }

  static std::vector<std::string> WithoutTitleRow(std::vector<std::string> rows) {
    rows.erase(rows.begin());
    return rows;
  }
  using ScreenList = std::vector<std::vector<std::string>>;
  static ScreenList WithoutTitleRows(ScreenList screens) {
    for (auto& screen : screens)
      screen = WithoutTitleRow(std::move(screen));
    return screens;
  }

  std::string Shown(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows)
      text += row + "\n";
    return text;
  }

  TempDir dir_;
};

TEST_F(Ebooks, AnEpubOpensOnItsMenuAsTheBookBuiltFromItDoes) {
  Build("novel.epub", "novel");
  const std::vector<std::string> keys = {"<Down><Enter>", "<PgDn>", "M", "<End><Enter>"};
  const auto built = Screens(BookSession(dir_.Path("novel"), dir_.Root()), keys);
  EXPECT_EQ(
      WithoutTitleRows(Screens(BookSession(kQuire, dir_.Root(), {"novel.epub"}), keys, built)),
      WithoutTitleRows(built));
  const std::string menu = Shown(built[0]);
  for (const char* title : {"Part 1", "Chapter 1.1", "Chapter 3.8"})
    EXPECT_NE(menu.find(title), std::string::npos) << title << "\n" << menu;
  EXPECT_NE(Shown(built[1]).find("Chapter 1.1"), std::string::npos) << Shown(built[1]);
  EXPECT_NE(Shown(built[4]).find("Chapter 3.8"), std::string::npos) << Shown(built[4]);
  // Under another name the content says it is an EPUB.
  WriteBytes(dir_.Path("novel.download"), FileBytes(dir_.Path("novel.epub")));
  EXPECT_EQ(Screens(BookSession(kQuire, dir_.Root(), {"novel.download"}), {}, built)[0], built[0]);
  // And from a pipe.
  const SessionOptions piped =
      BookSession("/bin/sh", dir_.Root(), {"-c", "cat novel.epub | exec " + kQuire});
  EXPECT_EQ(Screens(piped, {}, built)[0], built[0]);
}

// 4 parts of 15 chapters are more than the menu holds: the menu is the parts, each opening its
// chapters, in quire as in the book built from the EPUB.
TEST_F(Ebooks, ATableOfContentsPastTheMenuNestsItsEntries) {
  WriteBytes(dir_.Path("long.epub"), testing::GeneratedNovel(4, 15, 1).epub);
  Build("long.epub", "long");
  for (const SessionOptions& options : {BookSession(dir_.Path("long"), dir_.Root()),
                                        BookSession(kQuire, dir_.Root(), {"long.epub"})}) {
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText(25, "<C>ancel, Escape or")) << session.Screen().Dump();
    const std::string menu = Shown(AllRows(session));
    EXPECT_NE(menu.find("Part 4"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("Chapter"), std::string::npos) << menu;
    session.Type("<Down><Enter>");
    ASSERT_TRUE(session.WaitForText(25, "<C> or Escape: back")) << session.Screen().Dump();
    const std::string part = Shown(AllRows(session));
    for (const char* title : {"Part 2", "Chapter 2.1", "Chapter 2.15"})
      EXPECT_NE(part.find(title), std::string::npos) << title << "\n" << part;
    session.Type("<End><Enter>");
    ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
    EXPECT_TRUE(session.RowText(2).starts_with("Chapter 2.15 ")) << session.Screen().Dump();
    session.Signal(SIGTERM);
    session.WaitExit();
  }
}

TEST_F(Ebooks, AnFb2AndAWebPageOpenAsTheirBuiltBooks) {
  for (const std::string file : {"tale.fb2", "page.html"}) {
    Build(file, "built");
    const std::vector<std::string> keys = {"<Down><Enter>", "<Home>"};
    const auto built = Screens(BookSession(dir_.Path("built"), dir_.Root()), keys);
    EXPECT_EQ(WithoutTitleRows(Screens(BookSession(kQuire, dir_.Root(), {file}), keys, built)),
              WithoutTitleRows(built))
        << file;
    EXPECT_NE(Shown(built[0]).find(file == "tale.fb2" ? "Ending" : "Second"), std::string::npos)
        << Shown(built[0]);
  }
}

TEST_F(Ebooks, HostileEpubsAreRefusedInOneLine) {
  testing::EpubLayout drm;
  drm.chapters = {{"one.xhtml", testing::Xhtml("<p>secret</p>")}};
  drm.extra = {{"META-INF/encryption.xml",
                "<encryption><EncryptedData><EncryptionMethod Algorithm=\"http://www.w3.org/2001/"
                "04/xmlenc#aes128-cbc\"/><CipherData><CipherReference URI=\"OEBPS/one.xhtml\"/>"
                "</CipherData></EncryptedData></encryption>"}};
  WriteBytes(dir_.Path("drm.epub"), testing::EpubBytes(drm));
  testing::EpubLayout bomb;
  const std::string zs = testing::Xhtml("<p>" + std::string(32 << 20, 'z') + "</p>");
  bomb.chapters = {{"one.xhtml", zs}};
  WriteBytes(dir_.Path("bomb.epub"), testing::EpubBytes(bomb));
  struct Case {
    std::string file, message;
  };
  for (const Case& c :
       {Case{"drm.epub", "the e-book is encrypted (DRM): its text cannot be read"},
        Case{"bomb.epub", "OEBPS/one.xhtml would unpack to " + std::to_string(zs.size()) +
                              " bytes, more than the 16 MB Quire unpacks of one entry; not "
                              "unpacked"}}) {
    PtySession session(
        BookSession("/bin/sh", dir_.Root(), {"-c", "exec " + kQuire + " " + c.file + " 2>errors"}));
    EXPECT_EQ(session.WaitExit().ShellStatus(), 1) << c.file;
    EXPECT_EQ(session.BytesReceived(), 0u) << c.file << "\n" << session.Screen().Dump();
    EXPECT_EQ(FileBytes(dir_.Path("errors")), "quire: " + c.file + ": " + c.message + "\n");
    std::string errors;
    EXPECT_EQ(Run(kQuireBook + " build " + c.file + " -o out", errors), 1) << c.file;
    EXPECT_EQ(errors, "quire-book: " + c.file + ": " + c.message + "\n");
    EXPECT_TRUE(dir_.EntriesStartingWith("out").empty()) << c.file;
  }
}

}  // namespace
}  // namespace quire::e2e
