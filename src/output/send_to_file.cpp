/*
 * Asks for a line range and a file name, writes those lines out and ends according to how the
 * writing went. The reader can back out at each question, and nothing is opened until all of them
 * are answered. The append-or-overwrite letter is carried through the whole send, since it decides
 * both how the file is opened and how a cancel undoes the work. The name and the letter stay in
 * the object as defaults for the next send.
 */
#include "output/send_to_file.h"

#include <optional>

#include "output/output_range.h"
#include "platform/text_file.h"
#include "viewer/viewer_context.h"

namespace quire {
namespace {

constexpr std::string_view kExistsQuestion =
    " File already exists, <A>ppend or <O>verwrite ? (or Esc) ";
constexpr size_t kMaxFileName = 80;

// Each code becomes exactly one character, so a line keeps its length here: bold on, "W", bold off
// gives "<W>".
char SentChar(uint8_t ch) {
  switch (ch) {
    case code::kBoldOn:
    case code::kItalicOn:
    case code::kUnderlineOn:
      return '<';
    case code::kBoldOff:
    case code::kItalicOff:
    case code::kUnderlineOff:
      return '>';
    case code::kFormFeed:
      return ' ';
    default:
      return static_cast<char>(ch);
  }
}

}  // namespace

void FileSender::SendToFile() {
  if (!AskRangeAndName()) return;
  // A name not yet in use skips the question and counts as "O", so a cancel later deletes the new
  // file.
  char choice = files_.Exists(SendFileName) ? AskExistsChoice() : 'O';
  if (choice == kEsc) return;
  std::unique_ptr<TextFile> file = OpenFile(choice);
  if (!file) {
    core_.status.MessageAndWait("Cannot create " + SendFileName);
    core_.DrawStatusRows();
    return;
  }
  core_.screen.output.PutText(1, core_.ScreenRows(), core_.PromptColour(),
                              " . . . sending text to " + UpperCased(SendFileName) + " ");
  switch (WriteLines(*file)) {
    case Outcome::kWritten:
      Finish(*file);
      break;
    case Outcome::kCancelled:
      Cancel(*file, choice);
      break;
    case Outcome::kFailed:
      WriteError(*file);
      break;
  }
}

bool FileSender::AskRangeAndName() {
  Keyboard& keyboard = core_.screen.keyboard;
  lines_.OutputRange();
  if (keyboard.PromptKey == kEsc) return false;
  // The name is stored before Esc is tested, so a cancelled prompt also leaves whatever AskLine
  // returned as the next default.
  SendFileName = keyboard.AskLine("Filename to send to: ", SendFileName).substr(0, kMaxFileName);
  if (keyboard.PromptKey != kEsc) return true;
  core_.DrawStatusRows();
  return false;
}

// The two empty lines, then the lines of the range, with a look at the keyboard after each. A
// document that has lines of its own (a text) has them written as it has them.
FileSender::Outcome FileSender::WriteLines(TextFile& file) {
  if (!file.WriteLineEnd() || !file.WriteLineEnd()) return Outcome::kFailed;
  Keyboard& keyboard = core_.screen.keyboard;
  for (LineNumber n = lines_.OutputFirstLine; n <= lines_.OutputLastLine; ++n) {
    bool written = false;
    // A raw line bypasses FileLine: it gets no margin, no translated codes and no 255-character
    // cut.
    if (const std::optional<std::string> raw = core_.document.RawLine(n)) {
      written = file.WriteBytes(*raw) && file.WriteLineEnd();
    } else {
      const DecodedLine decoded = core_.document.LineText(n, true);
      if (decoded.kind == LineKind::ScreenOnly) continue;
      written = WriteLine(file, decoded.text);
    }
    // This look comes before the test of written, so Esc on a line whose write failed ends as a
    // cancel. Any other waiting key is read and dropped, one per line.
    if (core_.screen.console.KeyWaiting() && keyboard.ReadKeyCode() == kEsc &&
        !keyboard.ExtendedKey) {
      return Outcome::kCancelled;
    }
    if (!written) return Outcome::kFailed;
  }
  return Outcome::kWritten;
}

// The characters one by one, none after the first failed write, then the line end.
bool FileSender::WriteLine(TextFile& file, const std::string& text) {
  for (char ch : FileLine(text)) {
    if (!file.Write(std::string_view(&ch, 1))) return false;
  }
  return file.WriteLineEnd();
}

void FileSender::Finish(TextFile& file) {
  // A close that fails is reported like a failed write.
  bool closed = file.Close();
  if (!closed) core_.status.MessageAndWait("File write error");
  core_.DrawStatusRows();
}

// A file this send created or emptied goes; an appended one gets back what it held before.
void FileSender::Cancel(TextFile& file, char choice) {
  if (choice == 'A') {
    file.Restore();
  } else {
    file.Close();
    files_.Delete(SendFileName);
  }
  core_.DrawStatusRows();
  core_.page.RedrawPage();
}

char FileSender::AskExistsChoice() {
  core_.DrawStatusRows();
  const uint8_t answer = core_.status.AskQuestion(
      {std::string(kExistsQuestion) + ExistsChoice + ' ', core_.PromptColour(), "AO", true});
  core_.DrawStatusRows();
  // Esc returns before the store, so the earlier answer stays the default.
  if (answer == kEsc) return kEsc;
  ExistsChoice = static_cast<char>(answer);
  return ExistsChoice;
}

std::unique_ptr<TextFile> FileSender::OpenFile(char choice) {
  return choice == 'A' ? files_.Append(SendFileName) : files_.Create(SendFileName);
}

std::string FileSender::FileLine(const std::string& text) const {
  const std::optional<uint8_t> pageBreak = core_.document.PageBreakChar();
  std::string line;
  // The margin counts towards the 255: with a margin of 5, at most 250 characters of text remain.
  for (char ch : (core_.MarginText() + text).substr(0, 255)) {
    char sent = SentChar(static_cast<uint8_t>(ch));
    if (!pageBreak || sent != static_cast<char>(*pageBreak)) line += sent;
  }
  return line;
}

void FileSender::WriteError(TextFile& file) {
  core_.status.MessageAndWait("File write error");
  file.Close();
  core_.DrawStatusRows();
}

}  // namespace quire
