// Send to file: the chosen lines written to a text file the reader names, appended or in a new
// file, with the attribute codes as "<" and ">" and the lines shown only on the screen left out.
#pragma once

#include <memory>
#include <string>

namespace quire {

class OutputLines;
class TextFile;
class TextFileSystem;
class ViewerContext;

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
  bool WriteLine(TextFile& file, const std::string& text);
  void Finish(TextFile& file);
  void Cancel(TextFile& file, char choice);
  // The line as it goes to the file: margin, codes as "<" and ">", page-break marks left out.
  std::string FileLine(const std::string& text) const;
  void WriteError(TextFile& file);

  ViewerContext& core_;
  TextFileSystem& files_;
  OutputLines& lines_;
};

}  // namespace quire
