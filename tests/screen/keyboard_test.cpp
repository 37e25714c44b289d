/*
 * Plays scripts of keys into the Keyboard of a whole Screen and checks the text it returns, the
 * key that ended the input and what is left on the screen. The keys are queued first, then one
 * call reads them until an ending key, so each editing script must hold one. The prompts also ask
 * a host for colours and for redrawing, and FakeHost answers with fixed colours and counts the
 * calls. Settings such as InsertMode live in the keyboard and carry over from one edit to the next
 * within a test.
 */
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include "screen/screen.h"
#include "support/memory_terminal.h"
#include "support/screen_text.h"

namespace quire {
namespace {

using testing::AttributeRuns;
using testing::Cells;
using testing::RowAttributes;
using testing::RowText;
using testing::ShownRow;

// The two colours differ, so a test can tell from a cell's attribute which of them was used.
class FakeHost : public ScreenHost {
 public:
  uint8_t PromptColour() const override { return 0x1F; }
  uint8_t TextColour() const override { return 0x07; }
  void UseNormalColour() override { ++normal; }
  void DrawStatusRows() override { ++statusRows; }
  void RedrawScreen() override { ++redraws; }
  // Hands back the handler that was set before, which lets a caller install its own for a while
  // and then restore the old one.
  std::function<void()> ExchangeResizeRedraw(std::function<void()> redraw) override {
    return std::exchange(resizeRedraw, std::move(redraw));
  }
  int normal = 0;
  int statusRows = 0;
  int redraws = 0;
  std::function<void()> resizeRedraw;
};

class KeyboardTest : public ::testing::Test {
 protected:
  // The host is set before any test body runs, since prompts such as AskLine call it for colours
  // and redrawing.
  void SetUp() override {
    screen.Start();
    keys.SetHost(&host);
  }
  // Edits `initial` in a field at (10, 5) with the keys of `script`.
  std::string Edit(const std::string& initial, int maxLen, std::string_view script) {
    // lastKey receives the ending key. The field starts at column 10, so its first maxLen cells
    // are columns 10 to 9 + maxLen.
    terminal.QueueKeys(script);
    return keys.EditLine(10, 5, maxLen, initial, lastKey);
  }
  MemoryTerminal terminal{25};
  Screen screen{terminal};
  Keyboard& keys = screen.keyboard;
  FakeHost host;
  uint8_t lastKey = 0;
};

TEST_F(KeyboardTest, ReadKeyCodeFlagsExtendedKeys) {
  terminal.QueueKeys("a<Up>");
  EXPECT_EQ(keys.ReadKeyCode(), 'a');
  EXPECT_FALSE(keys.ExtendedKey);
  // 48h is also the letter H. ExtendedKey alone tells the two apart, so it must be looked at
  // before the next read changes it.
  EXPECT_EQ(keys.ReadKeyCode(), 0x48);
  EXPECT_TRUE(keys.ExtendedKey);
}

TEST_F(KeyboardTest, EditingCases) {
  struct Case {
    const char* name;
    std::string initial;
    int maxLen;
    bool insert;
    std::string script;
    std::string result;
  };
  // The first key decides about the default: a character replaces it, while a move keeps it for
  // editing. In a full field the cursor rests on the last cell, so overwriting "abcde" with f
  // gives "abcdf", and a backspace there removes the d before the cursor and leaves "abce". The
  // last case types H and then Up, whose codes are both 48h: the first is text, the second ends
  // the edit.
  const Case cases[] = {
      {"first key clears", "abc", 10, true, "x<Enter>", "x"},
      {"a move uses up the first key", "abc", 10, true, "<Right>x<Enter>", "abcx"},
      {"overwrite stays on the last cell", "", 5, false, "abcdef<Enter>", "abcdf"},
      {"insert into a full field does nothing", "abcde", 5, true, "<Home>x<Enter>", "abcde"},
      {"backspace after a full overwrite", "", 5, false, "abcde<BS><Enter>", "abce"},
      {"insert in the middle", "ac", 10, true, "<Home><Right>b<Enter>", "abc"},
      {"overwrite in the middle", "abc", 10, false, "<Home>X<Enter>", "Xbc"},
      {"del at the cursor", "abc", 10, true, "<Home><Del><Enter>", "bc"},
      {"backspace at the start", "abc", 10, true, "<Home><BS><Enter>", "abc"},
      {"end then type", "abc", 10, true, "<End>d<Enter>", "abcd"},
      {"tilde and code page 437 characters are text", "", 10, true, "a~<x82><xB5>b<Enter>",
       "a~\x82\xB5"
       "b"},
      {"a tilde as the first key clears the default", "old", 10, true, "~/n<Enter>", "~/n"},
      {"escape gives back the initial text", "abc", 10, true, "xyz<Esc>", "abc"},
      {"a field of width 0 takes nothing", "", 0, true, "abc<Enter>", ""},
      {"End in a field of width 0 stays on it", "", 0, false, "<End>a<Del><Left><BS><Enter>", ""},
      {"up ends the edit", "abc", 10, true, "<End>H<Up>", "abcH"},
  };
  for (const Case& c : cases) {
    // Set for each case, because the mode otherwise stays as the case before left it.
    keys.InsertMode = c.insert;
    EXPECT_EQ(Edit(c.initial, c.maxLen, c.script), c.result) << c.name;
  }
}

TEST_F(KeyboardTest, ReadAnswerCases) {
  struct Case {
    const char* name;
    std::string script;
    bool escCancels;
    uint8_t answer;
  };
  // 4Eh and 59h are the codes of N and Y, but here they arrive as scan codes and must not count as
  // answers. The last script therefore goes on to a real N.
  const Case cases[] = {
      {"a letter in either case", "xn", true, 'N'},
      {"Enter answers the default letter", "<Enter>", true, 'Y'},
      {"Esc cancels", "<Esc>", true, kEsc},
      {"Esc is ignored where it cannot cancel", "<Esc>y", false, 'Y'},
      {"extended keys are ignored, even with a letter's code", "<s4E><s59>N", true, 'N'},
  };
  for (const Case& c : cases) {
    terminal.QueueKeys(c.script);
    EXPECT_EQ(keys.ReadAnswer("YN", 'Y', c.escCancels), c.answer) << c.name;
    // An ignored key must be read and dropped; one left in the queue would leak into the next
    // case.
    EXPECT_EQ(terminal.KeysLeft(), 0u) << c.name;
  }
  std::string extended;
  terminal.QueueKeys("<Down><s75>X");
  // Down is 50h, which is P and has no lower case. Scan code 75h is a lower-case u as a character,
  // so raising it gives 55h.
  EXPECT_EQ(keys.ReadAnswer("X", 'X', true, false,
                            [&](uint8_t key) { extended += static_cast<char>(key); }),
            'X');
  EXPECT_EQ(extended, "\x50\x55") << "scan codes go to the handler, raised like characters";
}

TEST_F(KeyboardTest, EndKeyPosition) {
  Edit("abc", 10, "<End><Enter>");
  // The field starts at column 10 and the text fills 10 to 12, so End goes to the free cell at 13.
  // With room for just three characters there is none, and the cursor stays on the last cell, 12.
  EXPECT_EQ(screen.console.CursorColumn(), 13);
  Edit("abc", 3, "<End><Enter>");
  EXPECT_EQ(screen.console.CursorColumn(), 12);
}

TEST_F(KeyboardTest, EscapeRestoresTheFieldOnScreen) {
  EXPECT_EQ(Edit("abc", 6, "wxyz<Esc>"), "abc");
  EXPECT_EQ(lastKey, 27);
  // All six cells are compared: the z typed in column 13 must be blanked, as the restored text is
  // one character shorter.
  EXPECT_EQ(RowText(screen.console, 5, 10, 15), "abc   ");
}

TEST_F(KeyboardTest, DownEndsWithTheScanCode) {
  Edit("abc", 10, "<Down>");
  EXPECT_EQ(lastKey, 0x50);
  EXPECT_TRUE(keys.ExtendedKey);
}

TEST_F(KeyboardTest, InsToggleLastsIntoTheNextEdit) {
  keys.InsertMode = true;
  Edit("", 10, "<Ins><Enter>");
  EXPECT_FALSE(keys.InsertMode);
  // Ins in the first edit switched inserting off, so X replaces the b. In insert mode the result
  // would be "aXbc".
  EXPECT_EQ(Edit("abc", 10, "<Home><Right>X<Enter>"), "aXc");
}

TEST_F(KeyboardTest, AskLineDrawsPromptAndFieldOnTheBottomRow) {
  terminal.QueueKeys("hello<Enter>");
  // Unlike the host's prompt colour, so the 1Fh found below must have come from PromptColour.
  screen.console.ConsoleAttribute = 0x07;
  const std::string text = keys.AskLine("Text to find: ", "old");
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(keys.PromptKey, 13);
  EXPECT_EQ(RowText(screen.console, 25, 1, 20), " Text to find: hello");
  EXPECT_EQ(RowAttributes(screen.console, 25, 1, 1), "1F");
  EXPECT_EQ(host.normal, 1);
  EXPECT_EQ(host.statusRows, 1);
  EXPECT_EQ(screen.console.CursorTop(), 0) << "cursor hidden afterwards";
}

TEST_F(KeyboardTest, ADefaultLongerThanTheFieldStaysInsideIt) {
  screen.output.PutText(1, 24, 0x07, "row above");
  // End is pressed with a default that is longer than the field. Were the cursor or text to run
  // past the last cell of row 25, the screen would scroll and the row above would move.
  terminal.QueueKeys("<End><Esc>");
  const std::string initial(80, 'w');
  // Esc returns all 80 characters, although the field shows fewer.
  EXPECT_EQ(keys.AskLine("Text to find: ", initial), initial);
  EXPECT_EQ(RowText(screen.console, 24, 1, 9), "row above") << "nothing scrolled";
  EXPECT_EQ(ShownRow(screen.console, 25),
            " Text to find: wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww                            |");
}

TEST_F(KeyboardTest, PromptFieldColoursWhileEditing) {
  terminal.QueueKeys("<Enter>");
  screen.console.ConsoleAttribute = 0x4E;
  std::string text = "ab";
  keys.PromptField(1, 10, 5, "Go:", text, lastKey);
  // After the edit, prompt and text are rewritten in the caller's attribute, the rest blank.
  EXPECT_EQ(RowText(screen.console, 10, 1, 8), "Go:ab   ");
  // Three cells of prompt and five of field make the eight; during the edit they had other
  // colours.
  EXPECT_EQ(AttributeRuns(screen.console, 10, 1, 8), "4E*8");
}

// What the terminal showed while the editor waited for the ending key: the prompt in white on the
// caller's background without the blink bit, the field in 1Fh, or 70h on a monochrome screen.
TEST(PromptFieldTest, ColoursWhileEditing) {
  for (const bool colour : {true, false}) {
    MemoryTerminal terminal(25, colour);
    Screen screen(terminal);
    screen.Start();
    terminal.QueueKeys("x<Enter>");
    // C2h has the blink bit set. Without it the background is 4, and with white in front that
    // gives 4Fh for the prompt.
    screen.console.ConsoleAttribute = 0xC2;
    std::string text;
    uint8_t lastKey = 0;
    screen.keyboard.PromptField(1, 10, 3, "Go:", text, lastKey);
    // The image comes from the wait for Enter. The console's own cells are no use here, as they
    // are rewritten once the edit ends.
    const Cells& shown = terminal.PresentedCells();
    EXPECT_EQ(AttributeRuns(shown, 10), colour ? "4F*3 1F*3 07*74" : "4F*3 70*3 07*74");
    EXPECT_EQ(ShownRow(shown, 10),
              "Go:x                                                                            |");
  }
}

TEST(TextHelpersTest, UpperCased) {
  EXPECT_EQ(UpperCased("abc xyz 1"), "ABC XYZ 1");
  // Bytes above 7Fh stay as they are, so accented letters of code page 437 are not raised.
  EXPECT_EQ(UpperCased("\x82\x85z"), "\x82\x85Z");
}

TEST_F(KeyboardTest, ClearBottomLineUsesTheTextColour) {
  screen.output.PutText(1, 25, 0x70, "status");
  keys.ClearBottomLine();
  EXPECT_EQ(ShownRow(screen.console, 25),
            "                                                                                |");
  // The status text was in 70h and the host's prompt colour is 1Fh; 07h on all 80 cells shows that
  // TextColour was used.
  EXPECT_EQ(AttributeRuns(screen.console, 25), "07*80");
}

}  // namespace
}  // namespace quire
