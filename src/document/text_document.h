// A text as a document: a file (read with pread through a bounded cache, never mapped) or a pipe
// (read without waiting, as far as the view needs and a bounded amount ahead), its lines counted
// by a sparse index as far as the view needs and on in the background, and shown as a terminal
// shows them when they are drawn (text_lines.h). Its header facts are a reader's defaults: the
// title is the file's base name or "standard input", no margin, every output allowed, no
// page-break character, no backdrop. A formatted manual page (its first heading is NAME) gets a
// section for each heading, found as the index passes it. No line of a text is a program line, a
// screen-only line or a picture.
//
// A followed file (the reader went to its end) is watched; when it grows its new lines are
// counted, when it shrinks or another file takes its name it is read again from its start.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/text_lines.h"

namespace quire {

class FileWatch;

namespace text {
class ByteSource;
class FileSource;
class PipeSource;
class LineIndex;
struct PipeLimits;
}  // namespace text

class TextDocument final : public Document {
 public:
  // A regular file, titled by its name and its place kept; with a title of its own, no place is
  // kept (a file given as standard input). Nothing when it cannot be opened, the system's
  // error number in `error`.
  static std::unique_ptr<TextDocument> OfFile(const std::string& path, int& error,
                                              const std::string* title = nullptr);
  // A pipe (or any stream) read on fd, which the document then owns, titled `title`.
  static std::unique_ptr<TextDocument> OfPipe(int fd, const text::PipeLimits& limits,
                                              const std::string& title);
  ~TextDocument() override;
  TextDocument(const TextDocument&) = delete;
  TextDocument& operator=(const TextDocument&) = delete;

  std::string BookTitle() const override { return title_; }
  int Margin() const override { return 0; }
  uint8_t SchemeNumber() const override { return scheme_; }
  void SetSchemeNumber(uint8_t scheme) override { scheme_ = scheme; }
  OwnColourSet OwnColours() const override { return {}; }
  uint8_t MenuColour() const override { return 0x1F; }
  uint8_t MenuHighlight() const override { return 0x70; }
  uint8_t MenuStyle() const override { return menuStyle_; }
  void SetMenuStyle(uint8_t style) override { menuStyle_ = style; }
  int HeadingCount() const override { return 0; }
  std::string MenuHeadings(int) const override { return {}; }
  int SectionCount() const override;
  std::string SectionTitles(int i) const override;
  void SetSectionTitle(int i, const std::string& title) override;
  int StartCount() const override { return SectionCount(); }
  LineNumber SectionStarts(int i) const override;
  int InfoCount() const override;
  std::string InfoLines(int i) const override;
  uint8_t PrintPermission() const override { return 2; }
  std::optional<uint8_t> PageBreakChar() const override { return std::nullopt; }
  bool HasBackdrop() const override { return false; }
  int BackdropLines() const override { return 0; }

  LineNumber LineCount() const override;
  bool LineCountFinal() const override;
  bool IndexTo(LineNumber line, const IndexStop& stop) override;
  uint64_t LineOffset(LineNumber line) override;
  DecodedLine LineText(LineNumber line, bool keepCodes) override;
  std::optional<std::string> RawLine(LineNumber line) override;
  uint64_t KnownBytes() const override;
  int IndexedPercent() const override;
  bool CanGrow() const override;
  BackgroundStep WorkInBackground(bool follow, const IndexStop& stop) override;
  std::unique_ptr<LineFind> FindLines(std::string_view key, LineNumber first,
                                      LineNumber last) override;

  std::optional<uint64_t> PlaceKey() const override;
  std::span<uint8_t> SwapRegion() override { return {}; }

  // The lines as they are drawn.
  TextLines& Lines() { return *lines_; }
  // The title of a file's text: its base name, read as UTF-8, in code page 437.
  static std::string TitleOf(const std::string& path);

 private:
  struct Section {
    LineNumber line;
    std::string title;
  };
  enum class Manual { kUnknown, kNo, kYes };

  TextDocument(std::unique_ptr<text::FileSource> file, std::unique_ptr<text::PipeSource> pipe,
               std::string title);
  // What the bytes read and the lines counted since the last look tell: the encoding, while
  // the first bytes are still coming, and the headings of a manual page (at most `most` lines
  // looked at: none past the last counted).
  void TakeNews(LineNumber most);
  void DecideEncoding();
  void FindHeadings(LineNumber most);
  // Reads what the pipe holds now, at most `most` bytes; the count read.
  uint64_t ReadPipe(uint64_t most);
  // A followed file looked at again after its watch woke: read again from its start when it
  // shrank or was replaced (the message says which).
  void LookAtFile(BackgroundStep& step);
  void Restart();
  // The background's reading of the pipe, within its bound.
  void ReadAhead(bool follow, BackgroundStep& step);
  void WaitFor(bool follow, BackgroundStep& step) const;

  std::unique_ptr<text::FileSource> file_;
  std::unique_ptr<text::PipeSource> pipe_;
  text::ByteSource* source_;
  std::unique_ptr<text::LineIndex> index_;
  std::unique_ptr<TextLines> lines_;
  std::unique_ptr<FileWatch> watch_;
  std::string title_;
  bool keepsPlace_ = false;
  mutable std::optional<uint64_t> placeKey_;
  uint8_t scheme_ = 0;
  uint8_t menuStyle_ = 0;
  bool encodingFixed_ = false;
  Manual manual_ = Manual::kUnknown;
  std::vector<Section> sections_;
  LineNumber headingsTo_ = 0;  // the lines looked at for headings
  bool afterBlank_ = true;     // the last of them was blank (or there is none)
  uint64_t wantedBytes_ = 0;   // as far as the view has asked for lines: the read-ahead's base
  bool pipeMessageTold_ = false;
};

}  // namespace quire
