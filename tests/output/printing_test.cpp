// Printing: byte-exact HP and Epson streams, the page layout, the questions and their defaults,
// cancelling, and printers that fail.
#include "output/printing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "output_rig.h"

namespace quire::testing {
namespace {

using ::testing::StartsWith;

// Runs the print command from scripted keys and compares the bytes reaching a fake printer with
// streams put together by small helpers. A script answers the questions in a fixed order: printer,
// range, page length, pause, line drawing; keys left over are read while lines are being sent. A
// direct call of PrintText() needs enough keys to finish, while RowWhenWaiting() stops at the
// first missing key to look at the question on screen. Answers live in the rig's output object, so
// tests of what is remembered run the command again on one rig.
const std::string kCrLf = "\r\n";

// The spaces and the number fill 73 columns, so the dot stands in column 74: 72 spaces before a 7,
// 71 before a 10. The six line ends close the number line and add five empty ones, hence the 6
// taken off the page length in the sums below.
std::string Header(int page) {
  std::string number = std::to_string(page);
  std::string header = std::string(73 - number.size(), ' ') + number + ".";
  for (int i = 0; i < 6; ++i)
    header += kCrLf;
  return header;
}

std::string LineEnds(int count) {
  std::string ends;
  for (int i = 0; i < count; ++i)
    ends += kCrLf;
  return ends;
}

// Every code, a box of single lines, double and mixed pieces, a picture line, a screen-only line,
// a form feed and a page-break mark inside lines.
BookBuilder EveryCodeBook() {
  BookBuilder builder;
  builder.Margin(2).PrintPermission(1).PageBreakChar('~');
  // The literal is split after \x06 because a hex escape swallows every hex digit that follows:
  // "\x06bold" would be read as \x06b and "old".
  builder.Line(
      "Plain \x06"
      "bold\x05 \x10"
      "it\x11 \x03"
      "ul\x04");
  builder.Line("\xda\xc4\xc2\xc4\xbf");
  builder.Line("\xb3 \xb3 \xb3");
  builder.Line("\xc3\xc4\xc5\xc4\xb4");
  builder.Line("\xc0\xc4\xc1\xc4\xd9");
  builder.Line("\xc9\xcd\xcb\xbb\xba\xcc\xce\xb9\xc8\xbc\xd5\xb0");
  // Three stars and two cells of character 0x01, which are expected on paper as spaces, so the
  // line ends in two blanks.
  builder.Picture({{0x1E, '*', 3}, {0x1E, 0x01, 2}}, true);
  builder.Line("-C-only on screen");
  builder.Line("before\fafter");
  builder.Line("x~y");
  builder.Line("last");
  return builder;
}

// The body of the every-code book after the first header, for alternative lines or not, with
// the given emphasis commands.
std::string EveryCodeBody(const std::string& boldOn, const std::string& boldOff,
                          const std::string& italicOn, const std::string& italicOff,
                          const std::string& underlineOn, const std::string& underlineOff,
                          bool alternative) {
  std::string body = "  Plain " + boldOn + "bold" + boldOff + " " + italicOn + "it" + italicOff +
                     " " + underlineOn + "ul" + underlineOff + kCrLf;
  if (alternative) {
    // Corners, side pieces and crossings become '+', horizontals '-' and verticals '|', while
    // \xc1, \xc2, \xcb, \xd5 and \xb0 are expected unchanged.
    body += "  +-\xc2-+\r\n  | | |\r\n  +-+-+\r\n  +-\xc1-+\r\n  +-\xcb+|+++++\xd5\xb0\r\n";
  } else {
    body +=
        "  \xda\xc4\xc2\xc4\xbf\r\n  \xb3 \xb3 \xb3\r\n  \xc3\xc4\xc5\xc4\xb4\r\n"
        "  \xc0\xc4\xc1\xc4\xd9\r\n  \xc9\xcd\xcb\xbb\xba\xcc\xce\xb9\xc8\xbc\xd5\xb0\r\n";
  }
  body += "  ***  \r\n";
  // The break falls inside the line: no CR LF goes before the form feed, and the rest follows the
  // new header without the margin.
  body += "  before\f" + Header(2) + "after\r\n";
  body += "  x\f" + Header(3) + "y\r\n";
  // Page 3 holds six header lines, "y" and "last", so 58 line ends fill its 66 lines.
  body += "  last\r\n" + LineEnds(66 - 6 - 2);
  return body;
}

// Lower-case answers count too. W prints every line, the first <Enter> keeps 66 lines, the second
// takes no for the pause, and y asks for the alternative line drawing.
TEST(PrintText, HpStreamByteForByte) {
  OutputRig rig(EveryCodeBook());
  rig.Keys("hW<Enter><Enter>y");
  rig.output.PrintText();
  EXPECT_EQ(rig.printer.bytes, Header(1) + EveryCodeBody("\x1b(s5B", "\x1b(s0B", "\x1b(s1S",
                                                         "\x1b(s0S", "\x1b&dD", "\x1b&d@", true));
  EXPECT_EQ(rig.printer.printouts, 1);
  EXPECT_EQ(rig.printer.ended, 1);
  EXPECT_EQ(rig.KeysLeft(), 0u);
}

TEST(PrintText, EpsonStreamByteForByte) {
  OutputRig rig(EveryCodeBook());
  rig.Keys("eW<Enter><Enter><Enter>");
  rig.output.PrintText();
  // The third byte of the opening command is the page length, \x42 being 66. The explicit length
  // of 3 matters for the underline-off command, whose last byte is zero and would end a plain
  // literal early.
  EXPECT_EQ(rig.printer.bytes, std::string("\x1b\x43\x42", 3) + Header(1) +
                                   EveryCodeBody("\x1b\x45", "\x1b\x46", "\x1b\x34", "\x1b\x35",
                                                 std::string("\x1b\x2d\x01", 3),
                                                 std::string("\x1b\x2d\x00", 3), false));
}

// A UTF-8 book's lines reach the printer as their code page 437 stand-ins, each of its first page.
TEST(PrintText, AUtf8BookPrintsItsStandIns) {
  BookBuilder book;
  book.Encoding(TextEncoding::Utf8).Margin(2).PrintPermission(1);
  book.Line("caf\xC3\xA9 \xE2\x80\x94 \xD0\x9F\xD1\x80 \xE4\xB8\xAD");  // café — Пр 中
  OutputRig rig(book);
  rig.Keys("eW<Enter><Enter><Enter>");
  rig.output.PrintText();
  // é has a place in code page 437, \x82; the dash becomes '-', the two Cyrillic letters one '?'
  // each, and the Chinese character two, one for each column.
  EXPECT_EQ(rig.printer.bytes, std::string("\x1b\x43\x42", 3) + Header(1) +
                                   "  caf\x82 - ?? ??\r\n" + LineEnds(66 - 6 - 1));
}

// The stream split into pages at form feeds, each page into its lines.
std::vector<std::vector<std::string>> Pages(const std::string& stream) {
  std::vector<std::vector<std::string>> pages(1);
  size_t pos = 0;
  while (pos < stream.size()) {
    // A form feed is noticed just at the start of a line; one inside a line would stay in that
    // line's text. The helper therefore suits books whose pages break between lines.
    if (stream[pos] == '\f') {
      pages.emplace_back();
      ++pos;
      continue;
    }
    size_t end = stream.find(kCrLf, pos);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    // EXPECT_NE does not leave the loop, and npos + 2 wraps round to 1, which would send the
    // search back to the start again and again.
    if (end == std::string::npos) break;
    pages.back().push_back(stream.substr(pos, end - pos));
    pos = end + 2;
  }
  return pages;
}

TEST(PrintText, PageLayoutForShortDefaultAndLongPages) {
  for (int length : {13, 66, 199}) {
    // Six header lines and six free lines at the foot leave 1, 54 and 187 book lines for the three
    // lengths. The counts below hit a page's exact end and one line past it.
    const int perPage = length - 12;
    for (int count : {1, perPage, perPage + 1, 2 * perPage, 2 * perPage + 3}) {
      OutputRig rig(NumberedBook(count).PrintPermission(1));
      rig.Keys("HW" + std::to_string(length) + "<Enter>NN");
      rig.output.PrintText();
      auto pages = Pages(rig.printer.bytes);
      // Division rounded up: with 54 lines a page, 54 lines give 107 / 54 = 1 page and 55 give 108
      // / 54 = 2, so an exactly full page is not followed by an empty one.
      const size_t expectedPages = static_cast<size_t>((count + perPage - 1) / perPage);
      ASSERT_EQ(pages.size(), expectedPages) << length << " " << count;
      int next = 1;
      for (size_t p = 0; p < pages.size(); ++p) {
        const auto& page = pages[p];
        const bool last = p + 1 == pages.size();
        // Full pages stop six lines short of the paper's length; the last one fills it.
        ASSERT_EQ(page.size(), static_cast<size_t>(last ? length : length - 6)) << length;
        EXPECT_EQ(page[0] + kCrLf + LineEnds(5), Header(static_cast<int>(p) + 1));
        for (size_t i = 6; i < page.size(); ++i) {
          if (next <= count && i < static_cast<size_t>(6 + perPage)) {
            EXPECT_EQ(page[i], "Line " + std::to_string(next++));
          } else {
            EXPECT_EQ(page[i], "") << "closing lines are empty";
          }
        }
      }
      // The counter runs on across pages, so this shows that every book line was met once and in
      // order.
      EXPECT_EQ(next, count + 1);
    }
  }
}

TEST(PrintText, PageNumbersStandRightAligned) {
  OutputRig rig(NumberedBook(10).PrintPermission(1));
  rig.Keys("HW13<Enter>NN");
  rig.output.PrintText();
  auto pages = Pages(rig.printer.bytes);
  ASSERT_EQ(pages.size(), 10u);
  EXPECT_EQ(pages[6][0], std::string(72, ' ') + "7.");
  EXPECT_EQ(pages[9][0], std::string(71, ' ') + "10.");
}

// With a block marked, <Enter> at the range question takes the block. Neither closing lines nor a
// form feed follow it, unlike a print of the whole book.
TEST(PrintText, MarkedBlockEndsRightAfterItsLastLine) {
  OutputRig rig(NumberedBook(30).PrintPermission(1));
  auto& page = rig.viewer.core.page;
  page.SetBlock({.BlockOn = true, .BlockFirst = 4, .BlockLast = 5});
  rig.Keys("H<Enter><Enter>NN");
  rig.output.PrintText();
  EXPECT_EQ(rig.printer.bytes, Header(1) + "Line 4\r\nLine 5\r\n");
}

TEST(PrintText, PageBreakMarkSendsNothingAtTheTopOfAPageOrBeforeTheFirstSection) {
  BookBuilder builder;
  builder.PrintPermission(1).PageBreakChar('~');
  // "~top" has its mark at the top of a page and "end~" has one in mid page but above the section;
  // both marks vanish without a break. The mark in "a~b", below the section title, does break the
  // page.
  builder.Line("~top").Line("intro").Line("end~").Section("One").Line("a~b");
  OutputRig rig(builder);
  rig.Keys("HW<Enter>NN");
  rig.output.PrintText();
  EXPECT_EQ(rig.printer.bytes,
            Header(1) + "top\r\nintro\r\nend\r\na\f" + Header(2) + "b\r\n" + LineEnds(66 - 6 - 1));
}

TEST(PrintText, ScreenOnlyLineIsNotCountedButAFullPageStillBreaks) {
  OutputRig rig(BookBuilder().PrintPermission(1).Line("a").Line("-C-hidden"));
  rig.Keys("HW13<Enter>NN");
  rig.output.PrintText();
  // At length 13 "a" alone fills page 1. The hidden line prints nothing, yet it still brings on
  // page 2, whose 6 header lines and 7 line ends make 13.
  EXPECT_EQ(rig.printer.bytes, Header(1) + "a\r\n\f" + Header(2) + LineEnds(7));
}

TEST(PrintText, PrinterNotReadyRingsAndSendsNothing) {
  OutputRig rig(NumberedBook(3).PrintPermission(1));
  rig.printer.status = 0x90 | 0x20;  // out of paper
  std::string row = rig.RowWhenWaiting([&] { rig.output.PrintText(); });
  EXPECT_THAT(row, StartsWith("  Printer not ready.  Press any key.  "));
  EXPECT_EQ(rig.viewer.terminal.Bells(), 1);
  EXPECT_EQ(rig.printer.printouts, 0);
  EXPECT_TRUE(rig.printer.bytes.empty());
}

TEST(PrintText, ReadyRuleLooksAtFourBitsOnly) {
  struct Case {
    uint8_t status;
    bool ready;
  };
  // Ready means 0x80 and 0x10 set with 0x20 and 0x08 clear. 0xD7 passes although its other four
  // bits are set; each refused value has exactly one of the four deciding bits wrong.
  const Case cases[] = {{0x90, true},  {0xD7, true},  {0x10, false},
                        {0xB0, false}, {0x98, false}, {0x80, false}};
  for (const Case& c : cases) {
    OutputRig rig(NumberedBook(1));
    rig.printer.status = c.status;
    EXPECT_EQ(rig.output.printing.PrinterReady(), c.ready) << int{c.status};
  }
}

TEST(PrintText, PrinterQuestionOffersEpsonEveryTime) {
  OutputRig rig(NumberedBook(3).PrintPermission(1));
  std::string row = rig.RowWhenWaiting([&] { rig.output.PrintText(); });
  const std::string question =
      " <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? E ";
  EXPECT_THAT(row, StartsWith(question));
  const Console& console = rig.viewer.console();
  // The question ends in "E ", so with columns counted from 1 the cursor stands on the offered E,
  // one before the last blank.
  EXPECT_EQ(console.CursorColumn(), static_cast<int>(question.size()) - 1);

  // The first run chooses HP; <Enter> in the second still gives Epson, so the earlier choice is
  // not offered again.
  OutputRig twice(NumberedBook(3).PrintPermission(1));
  twice.Keys("HW<Enter>NN");
  twice.output.PrintText();
  EXPECT_EQ(twice.output.printing.PrinterKind, PrinterModel::HP);
  twice.printer.bytes.clear();
  twice.Keys("<Enter>W<Enter>NN");
  twice.output.PrintText();
  EXPECT_EQ(twice.output.printing.PrinterKind, PrinterModel::Epson);
  EXPECT_EQ(twice.printer.bytes.substr(0, 3), "\x1b\x43\x42");
}

TEST(PrintText, PageLengthRefusalsAskForTheRangeAgain) {
  struct Case {
    const char* keys;
    uint8_t length;
  };
  // Both ends of the range are tried: 12 and 200 are refused, 13 and 199 taken. Typed digits
  // replace the offered length, while two <BS> rub out the digits of 66. Each refusal goes back to
  // the range question, which is why a W or C follows it.
  const Case cases[] = {
      {"W12<Enter>W200<Enter>W13<Enter>", 13},
      {"W12<Enter>C<Enter>W199<Enter>", 199},  // the refused 12 comes back as the default
      {"Wabc<Enter>W<Enter>", 66},             // not a number: 66 again
      {"W<BS><BS><Enter>W<Enter>", 66},        // empty
  };
  for (const Case& c : cases) {
    OutputRig rig(NumberedBook(3).PrintPermission(1));
    rig.Keys(std::string("E") + c.keys + "NN");
    rig.output.PrintText();
    EXPECT_EQ(rig.printer.bytes.substr(0, 3), std::string("\x1b\x43") + char(c.length)) << c.keys;
    EXPECT_EQ(rig.KeysLeft(), 0u) << c.keys;
  }
  OutputRig shown(NumberedBook(3).PrintPermission(1));
  shown.Keys("EW12<Enter>W");
  std::string row = shown.RowWhenWaiting([&] { shown.output.PrintText(); });
  EXPECT_THAT(row, StartsWith(" Printing page length: 12"));
}

TEST(PrintText, EscapeAtAnyQuestionBeforeTheYesNoOnesSendsNothing) {
  // One script for each of the first three questions, then M with no block marked, which ends the
  // command after one more key, here <Enter>.
  for (const char* keys : {"<Esc>", "H<Esc>", "HW<Esc>", "HM<Enter>"}) {
    OutputRig rig(NumberedBook(3).PrintPermission(1));
    rig.Keys(keys);
    rig.output.PrintText();
    EXPECT_EQ(rig.printer.printouts, 0) << keys;
    EXPECT_TRUE(rig.printer.bytes.empty()) << keys;
    EXPECT_THAT(rig.CommandRow(), StartsWith(" L: ")) << keys;
  }
}

TEST(PrintText, YesNoAnswersAndWhichOnesAreKept) {
  OutputRig rig(NumberedBook(3).PrintPermission(1));
  rig.Keys("HW<Enter>");
  std::string row = rig.RowWhenWaiting([&] { rig.output.PrintText(); });
  EXPECT_THAT(row, StartsWith(" Pause after each page ? (Y/N) N "));

  OutputRig kept(BookBuilder().PrintPermission(1).Line("\xc4"));
  kept.Keys("HW<Enter>y<Esc>y");  // Esc is not an answer
  kept.output.PrintText();
  EXPECT_TRUE(kept.output.printing.PauseEachPage);
  EXPECT_EQ(kept.printer.bytes, Header(1) + "-\r\n" + LineEnds(66 - 6 - 1));
  // The print before this one left PauseEachPage true, yet the question offers N again.
  kept.Keys("HW<Enter>");
  row = kept.RowWhenWaiting([&] { kept.output.PrintText(); });
  EXPECT_THAT(row, StartsWith(" Pause after each page ? (Y/N) N ")) << "pause starts as no";
  kept.Keys("HW<Enter><Enter>");
  row = kept.RowWhenWaiting([&] { kept.output.PrintText(); });
  EXPECT_THAT(row, StartsWith(" Use alternative line drawing characters ? (Y/N) Y "))
      << "line drawing is kept";
}

TEST(PrintText, PauseAfterEachPageAsksToContinue) {
  OutputRig rig(NumberedBook(3).PrintPermission(1));
  rig.Keys("HW13<Enter>YN");
  std::string row = rig.RowWhenWaiting([&] { rig.output.PrintText(); });
  EXPECT_THAT(row, StartsWith(" Continue with next page ? (Y/N) Y "));
  EXPECT_EQ(rig.printer.bytes, Header(1) + "Line 1\r\n\f");

  OutputRig stop(NumberedBook(3).PrintPermission(1));
  stop.Keys("HW13<Enter>YN");
  int pages = 0;
  stop.printer.onFormFeed = [&] { stop.Keys(++pages == 1 ? "<Enter>" : "N"); };
  stop.output.PrintText();
  EXPECT_EQ(stop.printer.bytes, Header(1) + "Line 1\r\n\f" + Header(2) + "Line 2\r\n\f");
  EXPECT_FALSE(stop.output.printing.ContinueNextPage);
  EXPECT_EQ(stop.printer.ended, 1);
  stop.printer.bytes.clear();
  stop.printer.onFormFeed = nullptr;
  stop.Keys("HW13<Enter>YN");
  std::string again = stop.RowWhenWaiting([&] { stop.output.PrintText(); });
  EXPECT_THAT(again, StartsWith(" Continue with next page ? (Y/N) N ")) << "the answer is kept";
}

TEST(PrintText, BannerShowsWhilePrinting) {
  OutputRig rig(NumberedBook(3).PrintPermission(1));
  std::string row;
  uint8_t attribute = 0;
  // The row has to be caught in mid print, as it is restored before PrintText() returns. Length 13
  // makes sure that three lines bring a form feed to trigger this; at 66 they would fit on one
  // page.
  rig.printer.onFormFeed = [&] {
    row = rig.CommandRow();
    attribute = AttrAt(rig.viewer.console(), 1, 25);
  };
  rig.Keys("HW13<Enter>NN");
  rig.output.PrintText();
  EXPECT_THAT(row, StartsWith("  PRINTING (press Esc to cancel)  "));
  EXPECT_EQ(attribute, 0x1E) << "yellow on blue";
  EXPECT_THAT(rig.CommandRow(), StartsWith(" L: ")) << "the row is restored at the end";
}

TEST(PrintText, EscapeBetweenLinesStopsWithoutClosingLines) {
  for (const char* keys : {"<Esc>", "xy<Esc>", "<s1B>"}) {
    OutputRig rig(NumberedBook(5).PrintPermission(1));
    rig.Keys(std::string("HW<Enter>NN") + keys);
    rig.output.PrintText();
    const int printed = std::string(keys) == "xy<Esc>" ? 2 : 0;
    std::string expected = Header(1);
    for (int i = 1; i <= printed; ++i)
      expected += "Line " + std::to_string(i) + kCrLf;
    EXPECT_EQ(rig.printer.bytes, expected) << keys;
    EXPECT_THAT(rig.CommandRow(), StartsWith(" L: ")) << keys;
  }
}

TEST(PrintText, FailedWritesAreThrownAwayAndPrintingGoesOn) {
  // Sixty lines at 54 a page take in a page change as well. Equal write counts show that a failure
  // neither ends the print nor causes a retry.
  OutputRig good(NumberedBook(60).PrintPermission(1));
  good.Keys("HW<Enter>NN");
  good.output.PrintText();
  OutputRig bad(NumberedBook(60).PrintPermission(1));
  bad.printer.failing = true;
  bad.Keys("HW<Enter>NN");
  bad.output.PrintText();
  EXPECT_EQ(bad.printer.writes, good.printer.writes);
  EXPECT_EQ(bad.CommandRow(), good.CommandRow()) << "no message";
}

TEST(PrintText, OnlyWhenTheBookAllowsIt) {
  for (uint8_t permission : {0, 1, 2, 3}) {
    OutputRig rig(NumberedBook(3).PrintPermission(permission));
    // A printer that is not ready rings once and waits for the x, so the bell tells whether the
    // command got past the permission check.
    rig.printer.status = 0;
    rig.Keys("x");
    rig.output.PrintText();
    const bool allowed = permission == 1 || permission == 2;
    EXPECT_EQ(rig.viewer.terminal.Bells(), allowed ? 1 : 0) << int{permission};
  }
}

}  // namespace
}  // namespace quire::testing
