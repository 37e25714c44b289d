/*
 * Checks the two steps from a line of a book to a file that can be started. ParseProgramLine
 * splits the text into a name in capitals, arguments and options, and is tested on strings alone.
 * LocateProgram then finds that name on disk without regard to case, tested on real temporary
 * directories. It has no failure value: a name it cannot find comes back unchanged, which is what
 * several tests look for.
 */
#include "launcher/program_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fakes.h"
#include "support/temp_dir.h"

namespace quire {
namespace {

using testing::TempDir;

struct ParseCase {
  std::string line;
  std::string name;
  std::string arguments;
  bool noPause;
  bool noSwap;
};

// Option letters count in either case and unknown ones are skipped. Text after the closing bracket
// is dropped. Spaces between name and arguments vanish, but those inside the arguments stay, as in
// "Mixed Case  args".
TEST(ParseProgramLine, SplitsTheLineIntoItsParts) {
  const ParseCase cases[] = {
      {"[X:prog]", "PROG", "", false, false},
      {"[X -P :PROG ARGS]Label", "PROG", "ARGS", true, false},
      {"[X-p-s:edit file.txt]Edit", "EDIT", "file.txt", true, true},
      {"[X -s -P :run]", "RUN", "", true, true},
      {"[X -x :run]", "RUN", "", false, false},
      // A third option is not read as one: the search for ":" passes over it.
      {"[X -x -x -P :run]", "RUN", "", false, false},
      {"[X:cmd    Mixed Case  args]Label", "CMD", "Mixed Case  args", false, false},
      {"[X:cmd    ]", "CMD", "", false, false},
      {"[X:sub/../Tool.EXE a]", "SUB/../TOOL.EXE", "a", false, false},
      // The "]" is looked for from the second character of the program text on.
      {"[X:]x]", "]X", "", false, false},
      {"[X:a]b]", "A", "", false, false},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<ProgramLine> program = ParseProgramLine(c.line);
    ASSERT_TRUE(program.has_value());
    EXPECT_EQ(program->name, c.name);
    EXPECT_EQ(program->arguments, c.arguments);
    EXPECT_EQ(program->options.NoPause, c.noPause);
    EXPECT_EQ(program->options.NoSwap, c.noSwap);
  }
}

// "[X:]" is refused because the search for the bracket starts one character after the one that
// stands there. The last lines break off inside the prefix or an option, where reading has to stop
// at the end of the text.
TEST(ParseProgramLine, RefusesALineWithoutColonOrClosingBracket) {
  for (std::string line :
       {"[X prog]", "[X -P prog args]", "[X:prog args", "[X:]", "[X:", "[X", "[X -", "[X -P"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(ParseProgramLine(line).has_value());
  }
}

// The closing bracket lies far beyond the 80th character and must still be found; the cut applies
// to the arguments after that, not to the line.
TEST(ParseProgramLine, CutsTheArgumentTextTo80Characters) {
  std::string arguments(200, 'a');
  std::string line = "[X:prog " + arguments + "]" + std::string(40, 'L');
  std::optional<ProgramLine> program = ParseProgramLine(line);
  ASSERT_TRUE(program.has_value());
  EXPECT_EQ(program->arguments, std::string(80, 'a'));
}

class LocateProgramTest : public ::testing::Test {
 protected:
  TempDir first, second;
  std::string List() const { return first.Root() + ":" + second.Root(); }
};

// Each file added outranks the one before, so the order of creation matters. Tool and TOOL side by
// side need a file system that tells case apart.
TEST_F(LocateProgramTest, FindsFilesAlongTheListWithoutRegardToCase) {
  std::string tool = second.File("tool", "", true);
  EXPECT_EQ(LocateProgram("TOOL", List()), tool);
  // The first directory of the list wins, and an exact spelling before another case.
  std::string earlier = first.File("Tool", "", true);
  EXPECT_EQ(LocateProgram("TOOL", List()), earlier);
  std::string exact = first.File("TOOL", "", true);
  EXPECT_EQ(LocateProgram("TOOL", List()), exact);
}

// COM wins over EXE within the same directory. RUN.BAT has a dot, so run.bat.com is not tried and
// the name comes back as given.
TEST_F(LocateProgramTest, TriesComThenExeOnlyForNamesWithoutADot) {
  std::string exe = second.File("app.exe");
  EXPECT_EQ(LocateProgram("APP", List()), exe);
  std::string com = second.File("APP.COM");
  EXPECT_EQ(LocateProgram("APP", List()), com);
  second.File("run.bat.com");
  EXPECT_EQ(LocateProgram("RUN.BAT", List()), "RUN.BAT");
}

TEST_F(LocateProgramTest, PassesOverDirectories) {
  first.Directory("tool");
  std::string file = second.File("TOOL");
  EXPECT_EQ(LocateProgram("TOOL", List()), file);
  second.Directory("only");
  EXPECT_EQ(LocateProgram("ONLY", List()), "ONLY");
}

// A ".." stays in the result instead of being folded away. An absolute path is matched from the
// root down and needs no search list.
TEST_F(LocateProgramTest, ResolvesNamesWithDirectoriesComponentByComponent) {
  std::string nested = first.File("Sub/Dir/prog.sh");
  EXPECT_EQ(LocateProgram("SUB/DIR/PROG.SH", List()), nested);
  EXPECT_EQ(LocateProgram("SUB/../SUB/DIR/PROG.SH", List()), first.Path("Sub/../Sub/Dir/prog.sh"));
  std::string upper = first.Root();
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(LocateProgram(upper + "/SUB/DIR/PROG.SH", ""), nested);
}

TEST_F(LocateProgramTest, KeepsAnExistingEntryAndAnUnknownNameUnchanged) {
  std::string directory = first.Directory("box");
  EXPECT_EQ(LocateProgram(directory, List()), directory);
  EXPECT_EQ(LocateProgram("NOWHERE", List()), "NOWHERE");
  EXPECT_EQ(LocateProgram("", List()), "");
}

// An entry of the name comes before the search even when it is a directory, which cannot be
// started: a program of that name further along the list is not run instead.
TEST_F(LocateProgramTest, AnEntryOfAnyKindMatchedWithoutRegardToCaseIsUsedUnexpanded) {
  std::string directory = first.Directory("tool");
  second.File("tool", "", true);
  std::string upper = directory;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(LocateProgram(upper, List()), directory);

  std::filesystem::path before = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back before the result is
  // checked.
  std::filesystem::current_path(first.Root());
  std::string found = LocateProgram("TOOL", List());
  std::filesystem::current_path(before);
  EXPECT_EQ(found, "tool");
}

TEST_F(LocateProgramTest, SearchesTheCurrentDirectoryFirst) {
  std::string here = first.File("here.com");
  second.File("here.com");
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(first.Root());
  // A semicolon separates the list here, where List() uses a colon; both are accepted. The "."
  // entry must still give an absolute path, and the canonical forms are compared so that its
  // spelling does not matter.
  std::string found = LocateProgram("HERE", ".;" + second.Root());
  std::filesystem::current_path(before);
  EXPECT_EQ(std::filesystem::canonical(found), std::filesystem::canonical(here));
  EXPECT_TRUE(found.starts_with("/"));
}

}  // namespace
}  // namespace quire
