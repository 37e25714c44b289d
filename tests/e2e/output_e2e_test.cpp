// Printing and sending in a real terminal, through every question: the first section of a book
// printed on a printer that is a file, byte for byte as an Epson or an HP printer is meant to get
// it (setup, page header, emphasis codes, line drawing, closing lines), then sent to a text file
// in the platform's own convention, whose lines are the section's lines as the book holds them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

class OutputBook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    book_ = BuildBook(*dir_, "output", BookSource("output.qb"));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // Starts the book with the printer, and reads its first section from the menu.
  static void OpenFirstSection(PtySession& session) {
    ASSERT_TRUE(session.WaitForText(25, "Enter to accept")) << session.Screen().Dump();
    session.Type("<Enter>");
    ASSERT_TRUE(session.WaitForText(2, "Plain")) << session.Screen().Dump();
  }

  static void Answer(PtySession& session, std::string_view question, std::string_view keys) {
    ASSERT_TRUE(session.WaitForText(25, question)) << question << "\n" << session.Screen().Dump();
    session.Type(keys);
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::string book_;
};

std::string Repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

struct PrinterCase {
  const char* name;
  const char* printerKey;
  const char* alternativeLines;
  std::string setup;  // sent once before the first page
  std::string boldOn, boldOff, italicOn, italicOff, underOn, underOff;
  std::string boxTop, boxBottom;
};

class Printers : public OutputBook, public ::testing::WithParamInterface<PrinterCase> {};

TEST_P(Printers, PrintTheFirstSectionByteForByte) {
  const PrinterCase& p = GetParam();
  TempDir work;
  const std::string printer = work.Path("printer.out");
  SessionOptions options = BookSession(book_, work.Root());
  options.env.push_back("QUIRE_PRINTER=" + printer);
  PtySession session(options);
  OpenFirstSection(session);

  session.Type("P");
  Answer(session, "<E>pson dot matrix compatible ? E ", p.printerKey);
  Answer(session, "<W>hole manuscript, <S>ection, s<C>reen, or <M>arked text? (or Esc) S ",
         "<Enter>");
  Answer(session, "Printing page length: ", "<Enter>");
  Answer(session, " Pause after each page ? (Y/N) N ", "<Enter>");
  Answer(session, " Use alternative line drawing characters ? (Y/N) N ", p.alternativeLines);
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);

  const std::string header = std::string(72, ' ') + "1.\r\n" + Repeated("\r\n", 5);
  const std::string lines = "  Plain, " + p.boldOn + "bold" + p.boldOff + ", " + p.italicOn +
                            "italic" + p.italicOff + " and " + p.underOn + "underlined" +
                            p.underOff + " words.\r\n" + "  " + p.boxTop + "\r\n" + "  " +
                            p.boxBottom + "\r\n" + "  The last line of the first section.\r\n";
  const std::string closing = Repeated("\r\n", 66 - 6 - 4);
  EXPECT_EQ(FileBytes(printer), p.setup + header + lines + closing);
}

INSTANTIATE_TEST_SUITE_P(
    Output, Printers,
    ::testing::Values(
        PrinterCase{"Epson", "E", "N",
                    std::string("\x1b"
                                "C\x42",
                                3),
                    "\x1b"
                    "E",
                    "\x1b"
                    "F",
                    "\x1b"
                    "4",
                    "\x1b"
                    "5",
                    std::string("\x1b-\x01", 3), std::string("\x1b-\x00", 3),
                    "\xda\xc4\xc4\xc2\xc4\xc4\xbf", "\xc0\xc4\xc4\xc1\xc4\xc4\xd9"},
        // Alternative line drawing: corners and lines plain, the T-pieces sent as they are.
        PrinterCase{"HewlettPackardPlainLines", "h", "y", "", "\x1b(s5B", "\x1b(s0B", "\x1b(s1S",
                    "\x1b(s0S", "\x1b&dD", "\x1b&d@", "+--\xc2--+", "+--\xc1--+"}),
    [](const ::testing::TestParamInfo<PrinterCase>& info) { return std::string(info.param.name); });

TEST_F(OutputBook, SendWritesTheSectionsLinesAsTextInUtf8) {
  TempDir work;
  SessionOptions options = BookSession(book_, work.Root());
  PtySession session(options);
  OpenFirstSection(session);

  session.Type("T");
  Answer(session, "<M>arked text? (or Esc) S ", "S");
  Answer(session, "Filename to send to: ", "sent.txt<Enter>");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();

  // A second send to the same name: the existence question, Enter appends.
  session.Type("T");
  Answer(session, "<M>arked text? (or Esc) S ", "<Enter>");
  Answer(session, "Filename to send to: ", "<Enter>");
  Answer(session, " File already exists, <A>ppend or <O>verwrite ? (or Esc) A ", "<Enter>");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);

  const std::string section =
      "\n\n"
      "  Plain, <bold>, <italic> and <underlined> words.\n"
      "  ┌──┬──┐\n"
      "  └──┴──┘\n"
      "  The last line of the first section.\n";
  EXPECT_EQ(FileBytes(work.Path("sent.txt")), section + section);
}

}  // namespace
}  // namespace quire::e2e
