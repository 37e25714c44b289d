// Send to file: what a file holds after a send, the name and existence questions, append and
// overwrite, Esc at every step and while sending, names that cannot be written, a full disk.
#include "output/send_to_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "output_rig.h"
#include "support/temp_dir.h"

namespace quire::testing {
namespace {

using ::testing::StartsWith;

// Sends books to real files in a temporary directory, with scripted keys answering for range, file
// name and, where the file exists, append or overwrite, and then compares the file's bytes. What
// is sent starts with two empty lines, followed by the book's lines in the chosen text convention.
// The last name and the last append or overwrite answer stay in the rig's output object, so the
// order of sends on one rig matters. A wrapper round the file system lets one test see the screen
// in mid send.
constexpr std::string_view kExistsQuestion =
    " File already exists, <A>ppend or <O>verwrite ? (or Esc) ";

// Codes, line drawing, a form feed, a page-break mark, a picture line and a screen-only line.
BookBuilder MixedBook() {
  BookBuilder builder;
  builder.Margin(3).PrintPermission(2).PageBreakChar('~');
  builder.Line(
      "Plain \x06"
      "bold\x05 \x10"
      "it\x11 \x03"
      "ul\x04");
  // The form feed is expected in the file as a space and the page-break mark as nothing, giving "a
  // b cd". Neither starts a new line, unlike on the printer.
  builder.Line("\xda\xc4\xbf a\fb c~d");
  builder.Picture({{0x1E, '#', 2}, {0x1E, 0x02, 1}}, true);
  builder.Line("-C-screen only");
  builder.Line("");
  builder.Line("last");
  return builder;
}

// Bold, italic and underline all turn into angle brackets. The picture's last cell, character
// 0x02, becomes a space, the screen-only line is left out, and the empty line still gets its
// margin of three blanks.
const std::string kMixedDos =
    "\r\n\r\n"
    "   Plain <bold> <it> <ul>\r\n"
    "   \xda\xc4\xbf a b cd\r\n"
    "   ## \r\n"
    "   \r\n"
    "   last\r\n";

// The same text with bare LF, and the box characters as UTF-8 instead of their single code page
// 437 bytes.
const std::string kMixedUnix =
    "\n\n"
    "   Plain <bold> <it> <ul>\n"
    "   ┌─┐ a b cd\n"
    "   ## \n"
    "   \n"
    "   last\n";

BookBuilder ManyLines(int count) {
  return NumberedBook(count).PrintPermission(2);
}

// Both ends are included, and a first above last gives an empty string. The CR LF line ends match
// the rig's default convention.
std::string NumberedText(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i)
    text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

TEST(SendToFile, NewFileInBothConventions) {
  for (TextConvention convention : {TextConvention::Dos, TextConvention::Unix}) {
    TempDir dir;
    OutputRig rig(MixedBook(), convention);
    const std::string path = dir.Path("new.txt");
    rig.Keys("W" + path + "<Enter>");
    rig.output.SendToFile();
    EXPECT_EQ(FileBytes(path), convention == TextConvention::Dos ? kMixedDos : kMixedUnix);
    EXPECT_EQ(rig.output.sending.SendFileName, path);
    EXPECT_THAT(rig.CommandRow(), StartsWith(" L: "));
    // No key is left and none was missing, so a new file brings no append or overwrite question.
    EXPECT_EQ(rig.KeysLeft(), 0u);
  }
}

TEST(SendToFile, ScreenOnlyLinesLeaveJustTheTwoEmptyLines) {
  TempDir dir;
  OutputRig rig(BookBuilder().PrintPermission(2).Line("-C-one").Line("-C-two"));
  rig.Keys("W" + dir.Path("empty.txt") + "<Enter>");
  rig.output.SendToFile();
  EXPECT_EQ(FileBytes(dir.Path("empty.txt")), "\r\n\r\n");
}

TEST(SendToFile, NamePromptOffersTheLastName) {
  TempDir dir;
  OutputRig rig(ManyLines(3));
  const std::string path = dir.Path("a.txt");
  rig.Keys("W" + path + "<Enter>");
  rig.output.SendToFile();
  rig.Keys("W");
  std::string row = rig.RowWhenWaiting([&] { rig.output.SendToFile(); });
  EXPECT_THAT(row, StartsWith(" Filename to send to: " + path));
}

// Text files that note the command row when the first characters of a line are written.
struct RowNotingFiles : TextFileSystem {
  // Passes every call on to the real file it owns, so the bytes on disk can still be checked. It
  // refers back to the RowNotingFiles that made it, which must outlive it.
  struct File : TextFile {
    File(std::unique_ptr<TextFile> file, RowNotingFiles& owner)
        : file(std::move(file)), owner(owner) {}
    bool Write(std::string_view text) override {
      // Just the first text written is noted; later writes find the row filled and leave it alone.
      // The owner's rig must be set by then, as the pointer starts out null.
      if (owner.row.empty()) owner.row = owner.rig->CommandRow();
      return file->Write(text);
    }
    bool WriteBytes(std::string_view bytes) override { return file->WriteBytes(bytes); }
    bool WriteLineEnd() override { return file->WriteLineEnd(); }
    bool Close() override { return file->Close(); }
    void Restore() override { file->Restore(); }
    std::unique_ptr<TextFile> file;
    RowNotingFiles& owner;
  };
  bool Exists(const std::string& name) override { return disk.Exists(name); }
  std::unique_ptr<TextFile> Create(const std::string& name) override {
    return std::make_unique<File>(disk.Create(name), *this);
  }
  std::unique_ptr<TextFile> Append(const std::string& name) override {
    return std::make_unique<File>(disk.Append(name), *this);
  }
  bool Delete(const std::string& name) override { return disk.Delete(name); }

  DiskTextFiles disk{TextConvention::Dos};
  OutputRig* rig = nullptr;
  std::string row;
};

TEST(SendToFile, BannerNamesTheFileInCapitals) {
  TempDir dir;
  OutputRig rig(ManyLines(3));
  RowNotingFiles files;
  files.rig = &rig;
  // A second sender over the same viewer core and line source, so that the noting files take the
  // place of the rig's own.
  FileSender sender(rig.viewer.core, files, rig.output.lines);
  const std::string path = dir.Path("notes.txt");
  rig.Keys("W" + path + "<Enter>");
  sender.SendToFile();
  const std::string banner = " . . . sending text to " + UpperCased(path) + " ";
  EXPECT_EQ(files.row.substr(0, banner.size()), banner);
  EXPECT_EQ(FileBytes(path), "\r\n\r\n" + NumberedText(1, 3));
}

TEST(SendToFile, ExistingFileIsAppendedOrOverwritten) {
  TempDir dir;
  OutputRig rig(ManyLines(2));
  const std::string path = dir.Path("old.txt");
  WriteBytes(path, "old\r\n");
  rig.Keys("W" + path + "<Enter>");
  std::string row = rig.RowWhenWaiting([&] { rig.output.SendToFile(); });
  // A is the first default. The command is left at this question, but the name typed is already
  // remembered, so the steps below enter it with a bare <Enter>.
  EXPECT_THAT(row, StartsWith(std::string(kExistsQuestion) + "A "));
  const Console& console = rig.viewer.console();
  EXPECT_EQ(console.Cell(console.CursorColumn(), console.CursorRow()).ch, 'A');

  const std::string sent = "\r\n\r\n" + NumberedText(1, 2);
  struct Step {
    const char* answer;
    std::string before, after;
  };
  // The steps share one rig and must run in this order: the third relies on the O of the second,
  // and the last on the A before it. In the fifth, "old\x1a\r\n\x1a" is cut to "old" before the
  // text is added, so even the line end after the first mark goes.
  const Step steps[] = {
      {"<Enter>", "old\r\n", "old\r\n" + sent},          // the first default appends
      {"O", "old\r\n", sent},                            // overwrite
      {"<Enter>", "old\r\n", sent},                      // Enter repeats the last answer
      {"a", "old\r\n\x1a", "old\r\n" + sent},            // the end mark gives way
      {"A", "old\x1a\r\n\x1a", "old" + sent},            // cut at the first mark
      {"<Right>x<Enter>", "old\r\n", "old\r\n" + sent},  // other keys ignored
  };
  for (const Step& step : steps) {
    WriteBytes(path, step.before);
    rig.Keys("W<Enter>" + std::string(step.answer));
    rig.output.SendToFile();
    EXPECT_EQ(FileBytes(path), step.after) << step.answer;
    EXPECT_EQ(rig.KeysLeft(), 0u) << step.answer;
  }
}

TEST(SendToFile, EscapeAtAQuestionTouchesNothing) {
  TempDir dir;
  const std::string path = dir.Path("keep.txt");
  for (const std::string& keys : {std::string("<Esc>"), std::string("W<Esc>"),
                                  "W" + path + "<Enter><Esc>", std::string("M")}) {
    // The end mark makes the check sharper: an append that had got under way would have cut it
    // off.
    WriteBytes(path, "keep\x1a");
    OutputRig rig(ManyLines(3));
    // With no block marked, M ends the command after one more key, the x.
    rig.Keys(keys + (keys == "M" ? "x" : ""));
    rig.output.SendToFile();
    EXPECT_EQ(FileBytes(path), "keep\x1a") << keys;
    EXPECT_THAT(rig.CommandRow(), StartsWith(" L: ")) << keys;
    EXPECT_EQ(rig.KeysLeft(), 0u) << keys;
  }
}

TEST(SendToFile, EscapeWhileSendingUndoesTheSend) {
  struct Case {
    const char* name;
    bool exists;
    std::string before;
    const char* answer;
  };
  const Case cases[] = {
      {"created", false, "", ""},
      {"overwritten", true, "old\r\n", "O"},
      {"appended", true, "old\r\n", "A"},
      {"appended after an end mark", true, "old\x1a\r\n\x1a", "A"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.Path("out.txt");
    if (c.exists) WriteBytes(path, c.before);
    // If one key is taken per line, as in printing, <Esc> comes after 1500 lines, about 15 KB of
    // text, with 500 lines still to go.
    OutputRig rig(ManyLines(2000));  // far more than the buffer holds
    rig.viewer.core.page.MoveTo(1, BlockMove::kStays);
    rig.Keys("W" + path + "<Enter>" + c.answer + std::string(1500, 'x') + "<Esc>");
    rig.output.SendToFile();
    EXPECT_EQ(rig.KeysLeft(), 0u) << c.name;
    // An undone append gives back the exact old bytes, including end marks that were cut for it.
    // After an undone overwrite the file is gone, and the old text does not come back.
    if (c.exists && std::string(c.answer) == "A") {
      EXPECT_EQ(FileBytes(path), c.before) << c.name;
    } else {
      EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
    }
    EXPECT_EQ(RowText(rig.viewer.console(), 2).substr(0, 6), "Line 1") << "page redrawn";
    EXPECT_THAT(rig.CommandRow(), StartsWith(" L: "));
  }
}

TEST(SendToFile, OnlyAPlainEscapeCancels) {
  TempDir dir;
  const std::string path = dir.Path("out.txt");
  OutputRig rig(ManyLines(3));
  // Neither q nor <s1B> stops the send, although <s1B> does stop printing.
  rig.Keys("W" + path + "<Enter>q<s1B>");
  rig.output.SendToFile();
  EXPECT_EQ(FileBytes(path), "\r\n\r\n" + NumberedText(1, 3));
}

TEST(SendToFile, NamesThatCannotBeWrittenAreRefused) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("folder"));
  // Mode 0444 refuses writes to an ordinary user but not to root, so these cases need a run
  // without root rights.
  const std::string readOnly = dir.Path("ro.txt");
  WriteBytes(readOnly, "keep");
  ::chmod(readOnly.c_str(), 0444);
  struct Case {
    std::string name;
    const char* answer;
  };
  // An answer is scripted where the existence question appears, which is for the read-only file
  // alone. An empty name is refused with the same message, with nothing between "create" and the
  // dot.
  const Case cases[] = {
      {dir.Path("folder"), ""},  // a directory does not count as an existing file
      {readOnly, "A"},          {readOnly, "O"}, {dir.Path("no/such.txt"), ""}, {"", ""},
  };
  for (const Case& c : cases) {
    OutputRig rig(ManyLines(3));
    rig.Keys("W" + (c.name.empty() ? std::string() : c.name) + "<Enter>" + c.answer);
    std::string row = rig.RowWhenWaiting([&] { rig.output.SendToFile(); });
    const std::string message = "  Cannot create " + c.name + ".  Press any key.  ";
    EXPECT_THAT(row, StartsWith(message)) << c.name;
    rig.Keys("x");
  }
  EXPECT_EQ(FileBytes(readOnly), "keep");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("folder")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("no")));
}

TEST(SendToFile, FullDiskGivesAWriteError) {
  for (int lines : {3, 500}) {  // the error at the final close, or during the send
    OutputRig rig(ManyLines(lines));
    // /dev/full is a Linux device on which writes fail for lack of space. It exists already, hence
    // the O. Three lines make 28 bytes and 500 make 4896.
    rig.Keys("W/dev/full<Enter>O");
    std::string row = rig.RowWhenWaiting([&] { rig.output.SendToFile(); });
    EXPECT_THAT(row, StartsWith("  File write error.  Press any key.  ")) << lines;
    rig.Keys("x");
  }
}

TEST(SendToFile, OnlyWhenTheBookAllowsIt) {
  for (uint8_t permission : {0, 1, 2}) {
    OutputRig rig(NumberedBook(3).PrintPermission(permission));
    rig.Keys("<Esc>");
    rig.output.SendToFile();
    // The first question takes the <Esc> if the command starts at all; otherwise the key is still
    // waiting. Permission 1 is enough for printing but not for sending.
    EXPECT_EQ(rig.KeysLeft(), permission == 2 ? 0u : 1u) << int{permission};
  }
}

}  // namespace
}  // namespace quire::testing
