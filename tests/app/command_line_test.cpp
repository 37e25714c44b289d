/*
 * Checks ReadCommandLine with tables of cases: each gives the words of a command line, a value for
 * LESS and the CommandLine expected from them. The small builders start from a default
 * CommandLine, change only what a case is about, and nest, so an expectation also states that the
 * remaining fields keep their defaults. Check runs a table and names the case that fails. The last
 * test works the other way round, from the usage text to the parser, so that the help and the
 * accepted options stay in step.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/usage.h"

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace quire {

// GoogleTest finds this by argument-dependent lookup and uses it to print both sides of a failed
// comparison. It has to stand in quire itself, since that lookup does not reach into the unnamed
// namespace below.
void PrintTo(const CommandLine& line, std::ostream* out) {
  *out << "action " << static_cast<int>(line.action) << " error '" << line.error << "' files";
  for (const std::string& file : line.files)
    *out << " '" << file << "'";
  *out << " colours";
  for (const std::string& colour : line.colourParameters)
    *out << " " << colour;
  *out << " line " << line.startLine << " find '" << line.startFind << "' S" << line.chopLongLines
       << " F" << line.quitIfFits << " X" << line.keepScreen;
}

namespace {

using Words = std::vector<std::string>;

struct Case {
  const char* name;
  Words words;
  // The value of the LESS variable, passed in as text, so the tests do not depend on the
  // environment they run in.
  std::string_view less;
  CommandLine expected;
};

CommandLine Files(Words files) {
  CommandLine line;
  line.files = std::move(files);
  return line;
}

// The three flags stand for -S, -F and -X in that order. All are overwritten, so a nested With
// would lose what the inner one set.
CommandLine With(CommandLine line, bool chop, bool quit, bool keep) {
  line.chopLongLines = chop;
  line.quitIfFits = quit;
  line.keepScreen = keep;
  return line;
}

CommandLine Colours(CommandLine line, Words colours) {
  line.colourParameters = std::move(colours);
  return line;
}

CommandLine StartLine(CommandLine line, size_t number) {
  line.startLine = number;
  return line;
}

CommandLine StartFind(CommandLine line, std::string text) {
  line.startFind = std::move(text);
  return line;
}

CommandLine Asks(CommandLine::Action action) {
  CommandLine line;
  line.action = action;
  return line;
}

// Holds the exact message but no files, so a case such as "a --foo b" expects the file before the
// option to be absent from the result.
CommandLine Unknown(std::string_view shown) {
  CommandLine line;
  line.action = CommandLine::Action::Refuse;
  line.error = "quire: unknown option " + std::string(shown) + " (quire --help lists the options)";
  return line;
}

// EXPECT_EQ lets the loop go on after a failure, so one run reports every failing case of the
// table.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(ReadCommandLine(c.words, c.less), c.expected) << c.name;
}

// The same word changes its meaning with its place: "5" is a colour parameter before "--" and a
// file after it, as are "-" and "+3" there. Only the first "--" is consumed.
TEST(CommandLine, TellsFilesStandardInputAndColourParameters) {
  Check({
      {"nothing", {}, "", Files({})},
      {"files in order", {"b.txt", "a.md", "-"}, "", Files({"b.txt", "a.md", "-"})},
      {"a path naming a file that starts with a dash", {"./-x"}, "", Files({"./-x"})},
      {"digits alone are the scheme",
       {"5", "book.md", "12"},
       "",
       Colours(Files({"book.md"}), {"5", "12"})},
      {"digits among other characters name a file", {"5a", "./5"}, "", Files({"5a", "./5"})},
      {"-- ends the options",
       {"-S", "--", "-x", "--help", "5", "-", "+3"},
       "",
       With(Files({"-x", "--help", "5", "-", "+3"}), true, false, false)},
      {"a second -- is a file", {"--", "--"}, "", Files({"--"})},
  });
}

// Ignored flags must leave no trace, so those cases expect a plain Files result. In "-NRS" and
// "-qFX" only S, F and X count, which sets all three fields.
TEST(CommandLine, TakesLessFlagsAloneAndCombinedAndKeepsOnlyThoseWithMeaning) {
  Check({
      {"each ignored flag alone",
       {"-K", "-s", "-i", "-M", "-m", "-N", "-n", "-r", "-c", "-e", "-q", "-R", "f"},
       "",
       Files({"f"})},
      {"ignored flags combined", {"-KsiMmNnrceqR", "f"}, "", Files({"f"})},
      {"-S chops long lines", {"-S", "f"}, "", With(Files({"f"}), true, false, false)},
      {"-F quits when the text fits", {"f", "-F"}, "", With(Files({"f"}), false, true, false)},
      {"-X keeps the screen", {"-X"}, "", With(Files({}), false, false, true)},
      {"meaningful flags among ignored ones",
       {"-NRS", "-qFX"},
       "",
       With(Files({}), true, true, true)},
  });
}

TEST(CommandLine, SetsTheStartOfTheFirstFileTheLastGivenWinning) {
  const size_t most = std::numeric_limits<size_t>::max();
  Check({
      {"+N", {"+10", "f"}, "", StartLine(Files({"f"}), 10)},
      {"+0 is the first line", {"+0"}, "", StartLine(Files({}), 1)},
      {"a line past any count", {"+99999999999999999999999"}, "", StartLine(Files({}), most)},
      {"+/TEXT", {"+/needle here", "f"}, "", StartFind(Files({"f"}), "needle here")},
      {"a text with a slash and digits", {"+/a/12"}, "", StartFind(Files({}), "a/12")},
      {"a find after a line", {"+7", "+/a"}, "", StartFind(Files({}), "a")},
      {"a line after a find", {"+/a", "+7"}, "", StartLine(Files({}), 7)},
  });
}

// The first deciding word settles the result and the rest has no effect. Files and colours already
// read are not reported with it: "a 5 --help b" expects only the action.
TEST(CommandLine, TheFirstOfHelpVersionAndAnUnknownOptionDecides) {
  using Action = CommandLine::Action;
  Check({
      {"--help", {"--help"}, "", Asks(Action::ShowUsage)},
      {"-h", {"-h"}, "", Asks(Action::ShowUsage)},
      {"--version", {"--version"}, "", Asks(Action::ShowVersion)},
      {"-V", {"-V"}, "", Asks(Action::ShowVersion)},
      {"help among flags", {"-Nh"}, "", Asks(Action::ShowUsage)},
      {"help among files", {"a", "5", "--help", "b"}, "", Asks(Action::ShowUsage)},
      {"help before an unknown option", {"--help", "--foo"}, "", Asks(Action::ShowUsage)},
      {"version before help", {"-V", "-h"}, "", Asks(Action::ShowVersion)},
      {"an unknown option before help", {"--foo", "--help"}, "", Unknown("--foo")},
  });
}

// The message quotes the whole word, not the letter at fault: "-NRZ" is named in full though N and
// R are known. An escape byte is expected as the four visible characters \x1B, so the message
// cannot drive the terminal.
TEST(CommandLine, RefusesAnUnknownOptionNamingTheWordAsGiven) {
  Check({
      {"a long option", {"a", "--foo", "b"}, "", Unknown("--foo")},
      {"less's long form of a flag", {"--quit-if-one-screen"}, "", Unknown("--quit-if-one-screen")},
      {"an unknown letter", {"-Z"}, "", Unknown("-Z")},
      {"an unknown letter after known ones", {"-NRZ"}, "", Unknown("-NRZ")},
      {"a flag of less that takes an argument", {"-x4"}, "", Unknown("-x4")},
      {"a start command other than a line or a find", {"+G"}, "", Unknown("+G")},
      {"a find without a text", {"+/"}, "", Unknown("+/")},
      {"a lone plus", {"+"}, "", Unknown("+")},
      {"a line number with more", {"+12x"}, "", Unknown("+12x")},
      {"control characters made harmless", {"-\x1b[2J"}, "", Unknown("-\\x1B[2J")},
  });
}

// Any option among the words, even an ignored one like "-R", switches LESS off, while a start, "-"
// and "--" do not. Letters inside a string argument are no flags: in "-kFX.keys$FX" the first FX
// belongs to the argument, which ends at the dollar, and only the second FX counts.
TEST(CommandLine, ReadsFAndXFromLessOnlyWhenNoOptionIsGiven) {
  Check({
      {"as git sets it", {}, "FRX", With(Files({}), false, true, true)},
      {"with a dash", {"f"}, "-FRX", With(Files({"f"}), false, true, true)},
      {"as systemd sets it", {}, "FRSXMK", With(Files({}), false, true, true)},
      {"words of their own", {}, "-R -F", With(Files({}), false, true, false)},
      {"S is not read from it", {}, "-S", Files({})},
      {"an option given", {"-R", "f"}, "FRX", Files({"f"})},
      {"an unknown option still refused", {"--foo"}, "FRX", Unknown("--foo")},
      {"a start is no option", {"+5"}, "FX", With(StartLine(Files({}), 5), false, true, true)},
      {"standard input and -- are no options",
       {"--", "-"},
       "F",
       With(Files({"-"}), false, true, false)},
      {"a string argument runs to a dollar", {}, "-PFile X$-R", Files({})},
      {"flags after a string argument", {}, "-kFX.keys$FX", With(Files({}), false, true, true)},
      {"a string argument to the end", {}, "-R -DdFX", Files({})},
      {"long options passed over",
       {},
       "--mouse --use-color -F",
       With(Files({}), false, true, false)},
      {"-+ turns a flag off", {}, "FX -+X", With(Files({}), false, true, false)},
      {"the plus applies to one letter", {}, "-+XF", With(Files({}), false, true, false)},
  });
}

// Whether the text holds the word, standing alone between blanks, line ends or punctuation.
bool HoldsWord(std::string_view text, std::string_view word) {
  // The search resumes one character further on, so a rejected match does not end it. For "-h" in
  // "--help, -h" the match at 1 follows a dash and is passed over; the one at 8 follows a blank,
  // ends the text and is accepted.
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const size_t after = at + word.size();
    const bool startsAlone = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n';
    // The end of the text is tested first, because text[after] must not be read there.
    if (startsAlone && (after == text.size() ||
                        std::string_view(" \n,)").find(text[after]) != std::string_view::npos))
      return true;
  }
  return false;
}

// Every option that --help lists is taken, as an option and not as a file.
TEST(CommandLine, EveryOptionTheUsageListsIsTaken) {
  const std::string usage = UsageText("/usr/share/quire");
  for (std::string option :
       {"+N", "+/TEXT", "-S", "-F", "-X", "-K", "-s",     "-i", "-M",        "-m", "-N",   "-n",
        "-r", "-c",     "-e", "-q", "-R", "--", "--help", "-h", "--version", "-V", "$LESS"}) {
    EXPECT_TRUE(HoldsWord(usage, option)) << option;
    // $LESS is a variable and not a word of the command line, so only its mention in the usage is
    // checked.
    if (option.starts_with('$')) continue;
    // The usage shows placeholders for these two, so a real line number and a real text stand in;
    // "+N" as written is no line number.
    const std::string word = option == "+N" ? "+5" : option == "+/TEXT" ? "+/a" : option;
    const CommandLine line = ReadCommandLine({word, "f"}, "");
    EXPECT_NE(line.action, CommandLine::Action::Refuse) << option;
    // Help and version report no files and the other options leave just "f". An option mistaken
    // for a file would appear in the list beside it.
    EXPECT_TRUE(line.files.empty() || line.files == Words{"f"}) << option;
  }
}

}  // namespace
}  // namespace quire
