// Send to file: the chosen lines written to a text file the reader names, appended or in a new
// file, with the attribute codes as "<" and ">" and the lines shown only on the screen left out.
#pragma once

#include <memory>
#include <string>

#include "document/document.h"

namespace quire {

class OutputLines;
class TextFile;
class TextFileSystem;
class ViewerContext;

// A line as it goes to the file: the margin in front, the attribute codes as "<" and ">",
// page-break marks left out, at most 255 characters in all (bytes of whole clusters in a UTF-8
// document).
std::string SentLine(const Document& document, const std::string& text);

// The whole document as send to file writes it, without asking anything: two empty lines, then
// every line but those shown only on the screen. False when a write failed.
bool SendWholeDocument(Document& document, TextFile& file);

class FileSender {
 public:
  FileSender(ViewerContext& core, TextFileSystem& files, OutputLines& lines)
      : core_(core), files_(files), lines_(lines) {}

  void SendToFile();

  std::string SendFileName;  // the last name given, at most 80 characters
  char ExistsChoice = 'A';   // the last answer to the append-or-overwrite question

 private:
  enum class Outcome { kWritten, kCancelled, kFailed };

  // False when the reader cancelled the range or the name.
  bool AskRangeAndName();
  // The letter to open the file with ("A" or "O"), or Esc.
  char AskExistsChoice();
  std::unique_ptr<TextFile> OpenFile(char choice);
  Outcome WriteLines(TextFile& file);
  void Finish(TextFile& file);
  void Cancel(TextFile& file, char choice);
  void WriteError(TextFile& file);

  ViewerContext& core_;
  TextFileSystem& files_;
  OutputLines& lines_;
};

}  // namespace quire
