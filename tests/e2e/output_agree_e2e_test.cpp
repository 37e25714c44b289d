// The print and send commands of a real book executable in a pseudo-terminal: the first section
// printed on an HP printer that is a file, then sent to a file with QUIRE_TEXT=dos; what the
// printer got, without its page headers and with "<" and ">" for its emphasis commands, is what
// the file got.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "e2e/pty_session.h"
#include "support/temp_dir.h"

namespace quire::e2e {
namespace {

using testing::FileBytes;
using testing::TempDir;
using testing::WriteBytes;

constexpr const char* kSource =
    "@title Output check\n"
    "@margin 2\n"
    "@print 2\n"
    "@section First\n"
    "Plain {b}bold{/b}, {i}italic{/i} and {u}underlined{/u} words.\n"
    "@verbatim\n"
    "┌──┬──┐\n"
    "└──┴──┘\n"
    "-C-shown on the screen only\n"
    "@end\n"
    "The last paragraph of the first section.\n"
    "@section Second\n"
    "Never printed.\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos)) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

std::string WithoutTrailingLineEnds(std::string text) {
  while (text.ends_with("\r\n"))
    text.resize(text.size() - 2);
  return text;
}

// The printed text as a file gets it: page headers and form feeds out, codes as marks.
std::string AsSent(std::string printed) {
  printed = std::regex_replace(printed, std::regex("\f? *[0-9]+\\.\r\n(\r\n){5}"), "");
  for (const char* on : {"\x1b(s5B", "\x1b(s1S", "\x1b&dD"})
    printed = Replaced(printed, on, "<");
  for (const char* off : {"\x1b(s0B", "\x1b(s0S", "\x1b&d@"})
    printed = Replaced(printed, off, ">");
  return WithoutTrailingLineEnds(printed);
}

void Answer(PtySession& session, std::string_view question, std::string_view keys) {
  ASSERT_TRUE(session.WaitForText(25, question)) << session.Screen().Dump();
  session.Type(keys);
}

TEST(OutputEndToEnd, PrintedAndSentSectionAgree) {
  TempDir dir;
  WriteBytes(dir.Path("book.qb"), kSource);
  const std::string build = std::string(QUIRE_BOOK_PATH) + " build " + dir.Path("book.qb") +
                            " -o " + dir.Path("book") + " --viewer " + QUIRE_VIEWER_PATH +
                            " > /dev/null";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;

  SessionOptions options;
  options.program = dir.Path("book");
  options.env = {"QUIRE_PRINTER=" + dir.Path("printer.out"), "QUIRE_TEXT=dos"};
  PtySession session(options);
  Answer(session, "Enter to accept", "<Enter>");  // the section menu: the first section
  ASSERT_TRUE(session.WaitForText(2, "Plain")) << session.Screen().Dump();

  session.Type("P");
  Answer(session, "<H>ewlett Packard", "H");
  Answer(session, "<W>hole manuscript", "S");
  Answer(session, "Printing page length:", "<Enter>");
  Answer(session, "Pause after each page", "N");
  Answer(session, "Use alternative line drawing", "N");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();

  const std::string sent = dir.Path("sent.txt");
  session.Type("T");
  Answer(session, "<W>hole manuscript", "S");
  Answer(session, "Filename to send to:", sent + "<Enter>");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);

  const std::string printed = FileBytes(dir.Path("printer.out"));
  EXPECT_TRUE(
      printed.starts_with(std::string(72, ' ') + "1.\r\n\r\n\r\n\r\n\r\n\r\n  Plain \x1b(s5B"))
      << printed;
  const std::string text = FileBytes(sent);
  ASSERT_TRUE(text.starts_with("\r\n\r\n  Plain <bold>")) << text;
  EXPECT_EQ(text.find("Never printed"), std::string::npos);
  EXPECT_EQ(text.find("shown on the screen only"), std::string::npos);
  EXPECT_NE(text.find("  \xda\xc4\xc4\xc2\xc4\xc4\xbf\r\n"), std::string::npos) << "code page 437";
  EXPECT_EQ(AsSent(printed), WithoutTrailingLineEnds(text.substr(4)));
}

}  // namespace
}  // namespace quire::e2e
