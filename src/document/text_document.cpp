// The text document: opening, the header facts, indexing as the view asks and in the
// background, the pipe's reading, a followed file, and the headings of a manual page.
#include "document/text_document.h"

#include <algorithm>

#include "book/book_image.h"
#include "codec/cp437.h"
#include "document/text_find.h"
#include "platform/file_watch.h"
#include "platform/files.h"
#include "platform/place_store.h"
#include "text/file_source.h"
#include "text/line_index.h"
#include "text/manual_headings.h"
#include "text/pipe_source.h"
#include "text/shown_line.h"

namespace quire {
namespace {

using Goal = text::LineIndex::Goal;

constexpr size_t kTitleLength = 30;
constexpr size_t kSectionTitleLength = 40;
// What the background reads of a pipe past the view's need, and at most in one look.
constexpr uint64_t kReadAheadBytes = uint64_t{2} << 20;
constexpr uint64_t kPipeSlice = uint64_t{1} << 20;
// What End reads of a pipe (what has arrived) before the view follows the rest.
constexpr uint64_t kEndReadBytes = uint64_t{4} << 20;
// The most a background slice counts, and the lines looked at for headings in one step.
constexpr uint64_t kIndexSliceBytes = uint64_t{8} << 20;
constexpr uint64_t kFirstSliceBytes = 16 * 1024;
constexpr LineNumber kHeadingSlice = 20000;
constexpr uint64_t kHeadingBytes = 512;  // a longer line is no heading
constexpr size_t kDigestBytes = 64 * 1024;
// A manual page's first heading stands within its first lines: no more is looked at to tell one.
constexpr size_t kManualHeadBytes = 8192;

// A character as the one-byte texts of the screen hold it: its code page 437 byte, "?" for one
// without a glyph and for a control.
char ShownChar(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return '?';
  return static_cast<char>(Cp437FromUnicode(c).value_or('?'));
}

std::string ShownText(std::u32string_view chars, size_t most) {
  std::string text;
  for (const char32_t c : chars.substr(0, most))
    text.push_back(ShownChar(c));
  return text;
}

// The digits of a number in groups of three: "1,234,567".
std::string Grouped(uint64_t value) {
  std::string digits = std::to_string(value);
  for (auto at = static_cast<long>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

// A glyph byte that printing and sending would read as a code of the line format.
bool ReadsAsCode(uint8_t b) {
  return IsAttributeCode(b) || b == code::kTab || b == code::kFormFeed || b == code::kLineEnd;
}

uint8_t OnCode(TextEmphasis e) {
  return e == TextEmphasis::Bold     ? code::kBoldOn
         : e == TextEmphasis::Italic ? code::kItalicOn
                                     : code::kUnderlineOn;
}

uint8_t OffCode(TextEmphasis e) {
  return e == TextEmphasis::Bold     ? code::kBoldOff
         : e == TextEmphasis::Italic ? code::kItalicOff
                                     : code::kUnderlineOff;
}

}  // namespace

TextDocument::TextDocument(std::unique_ptr<text::FileSource> file,
                           std::unique_ptr<text::PipeSource> pipe, std::string title)
    : file_(std::move(file)),
      pipe_(std::move(pipe)),
      source_(file_ ? static_cast<text::ByteSource*>(file_.get()) : pipe_.get()),
      index_(std::make_unique<text::LineIndex>(*source_)),
      lines_(std::make_unique<TextLines>(*source_, *index_)),
      title_(std::move(title)) {
  DecideEncoding();
}

TextDocument::~TextDocument() = default;

std::string TextDocument::TitleOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return ShownText(text::DecodeLineBytes(name, TextEncoding::Utf8), kTitleLength);
}

std::unique_ptr<TextDocument> TextDocument::OfFile(const std::string& path, int& error,
                                                   const std::string* title) {
  auto file = std::make_unique<text::FileSource>(path);
  if (!file->IsOpen()) {
    error = file->Error();
    return nullptr;
  }
  std::unique_ptr<TextDocument> document(
      new TextDocument(std::move(file), nullptr, title != nullptr ? *title : TitleOf(path)));
  document->keepsPlace_ = title == nullptr;
  return document;
}

// Kept under the file's real path and its first bytes, so that a file of the same name that
// holds another text starts afresh; taken when first asked for, as the viewer opens the text.
std::optional<uint64_t> TextDocument::PlaceKey() const {
  if (!keepsPlace_ || placeKey_) return placeKey_;
  std::string keyed = RealPath(file_->Path());
  keyed.push_back('\0');
  const size_t name = keyed.size();
  keyed.resize(name + kDigestBytes);
  keyed.resize(name + source_->Read(0, {keyed.data() + name, kDigestBytes}));
  placeKey_ = ImageDigest({reinterpret_cast<const uint8_t*>(keyed.data()), keyed.size()});
  return placeKey_;
}

std::unique_ptr<TextDocument> TextDocument::OfPipe(int fd, const text::PipeLimits& limits,
                                                   const std::string& title) {
  std::unique_ptr<TextDocument> document(
      new TextDocument(nullptr, std::make_unique<text::PipeSource>(fd, limits), title));
  document->ReadPipe(kPipeSlice);
  document->TakeNews(kHeadingSlice);
  return document;
}

int TextDocument::SectionCount() const {
  return static_cast<int>(std::min<size_t>(sections_.size(), kMaxSections));
}

std::string TextDocument::SectionTitles(int i) const {
  if (i < 1 || i > SectionCount()) return {};
  return sections_[static_cast<size_t>(i - 1)].title;
}

void TextDocument::SetSectionTitle(int i, const std::string& title) {
  if (i >= 1 && i <= SectionCount())
    sections_[static_cast<size_t>(i - 1)].title = title.substr(0, kSectionTitleLength);
}

LineNumber TextDocument::SectionStarts(int i) const {
  if (i < 1 || i > SectionCount()) return 0;
  return sections_[static_cast<size_t>(i - 1)].line;
}

namespace {

std::vector<std::string> InfoOf(const std::string& title, uint64_t bytes, LineNumber lines,
                                bool final, bool growing, TextEncoding encoding) {
  return {
      title, "",
      "Size: " + Grouped(bytes) + (bytes == 1 ? " byte" : " bytes") + (growing ? " so far" : ""),
      "Lines: " + Grouped(static_cast<uint64_t>(lines)) + (final ? "" : " counted so far"),
      std::string("Encoding: ") + (encoding == TextEncoding::Utf8 ? "UTF-8" : "code page 437")};
}

}  // namespace

int TextDocument::InfoCount() const {
  return 5;
}

std::string TextDocument::InfoLines(int i) const {
  const std::vector<std::string> lines =
      InfoOf(title_, KnownBytes(), LineCount(), LineCountFinal(), pipe_ && !pipe_->Complete(),
             lines_->Encoding().encoding);
  return i >= 1 && i <= static_cast<int>(lines.size()) ? lines[static_cast<size_t>(i - 1)]
                                                       : std::string();
}

LineNumber TextDocument::LineCount() const {
  return static_cast<LineNumber>(std::min<uint32_t>(index_->LineCount(), kLastLine - 1));
}

bool TextDocument::LineCountFinal() const {
  return index_->Final();
}

uint64_t TextDocument::KnownBytes() const {
  return source_->Size();
}

int TextDocument::IndexedPercent() const {
  const uint64_t size = source_->Size();
  if (size == 0) return 100;
  return static_cast<int>(std::min<uint64_t>(100, index_->IndexedBytes() * 100 / size));
}

bool TextDocument::CanGrow() const {
  return !pipe_ || !pipe_->Complete();
}

uint64_t TextDocument::ReadPipe(uint64_t most) {
  if (!pipe_ || pipe_->Complete()) return 0;
  return pipe_->ReadAvailable(most);
}

// A pipe is read as far as it has come, and for the end no further than kEndReadBytes, so that
// End on an endless producer shows what has arrived at once. The counting goes in slices that
// grow from kFirstSliceBytes, so that the lines of a first screen cost no more than their bytes.
bool TextDocument::IndexTo(LineNumber line, const IndexStop& stop) {
  const auto goal = static_cast<uint32_t>(std::max(line, 0));
  bool stopped = false;
  const IndexStop watched = [&] { return stopped = stop && stop(); };
  uint64_t read = 0;
  for (uint64_t slice = kFirstSliceBytes;; slice = std::min(4 * slice, kIndexSliceBytes)) {
    const text::LineIndex::Progress progress = index_->IndexTo(Goal::Line(goal), {slice, watched});
    if (progress.reached || stopped) break;
    if (!progress.starved) continue;
    if (line == kLastLine && read >= kEndReadBytes) break;
    const uint64_t more = ReadPipe(kPipeSlice);
    if (more == 0) break;
    read += more;
  }
  TakeNews(line == kLastLine ? kLastLine : kHeadingSlice);
  const LineNumber known = std::min(line, LineCount());
  if (known >= 1) wantedBytes_ = std::max(wantedBytes_, LineOffset(known));
  return line <= LineCount();
}

uint64_t TextDocument::LineOffset(LineNumber line) {
  if (line < 1) return 0;
  return index_->LineOffset(static_cast<uint32_t>(line)).value_or(KnownBytes());
}

// A glyph that would read as a code of the line format is given as "?", so that printing and
// sending take every character of the line for a character.
DecodedLine TextDocument::LineText(LineNumber line, bool keepCodes) {
  if (line < 1 || line > LineCount()) return {};
  const TextCells cells = lines_->FirstPiece(line);
  std::string text;
  TextEmphasis current = TextEmphasis::None;
  for (size_t i = 0; i < cells.glyphs.size(); ++i) {
    const TextEmphasis e = keepCodes ? cells.emphasis[i] : TextEmphasis::None;
    // The character, the codes before it, and the code that ends its emphasis at the line's end.
    size_t needed = 1 + (e != TextEmphasis::None ? 1 : 0);
    if (e != current) needed += (current != TextEmphasis::None ? 1 : 0) + (e != TextEmphasis::None);
    if (text.size() + needed > kMaxLineText) break;
    if (e != current) {
      if (current != TextEmphasis::None) text.push_back(static_cast<char>(OffCode(current)));
      if (e != TextEmphasis::None) text.push_back(static_cast<char>(OnCode(e)));
      current = e;
    }
    const auto glyph = static_cast<uint8_t>(cells.glyphs[i]);
    text.push_back(ReadsAsCode(glyph) ? '?' : static_cast<char>(glyph));
  }
  if (current != TextEmphasis::None) text.push_back(static_cast<char>(OffCode(current)));
  return {text, LineKind::Text};
}

// The CR of a CR LF line end is no part of the line: the file it is sent to has its own.
std::optional<std::string> TextDocument::RawLine(LineNumber line) {
  if (line < 1 || line > LineCount()) return std::string();
  const TextLines::Extent extent = lines_->LineExtent(line);
  std::string bytes(static_cast<size_t>(extent.length), '\0');
  bytes.resize(source_->Read(extent.offset, bytes));
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  return bytes;
}

void TextDocument::TakeNews(LineNumber most) {
  DecideEncoding();
  FindHeadings(most);
}

// Taken from the first bytes while fewer than kEncodingPrefixBytes have come from a pipe still
// open; fixed once they have, or once the text is complete. Whether the text is a manual page is
// told from the same bytes when the choice is fixed.
void TextDocument::DecideEncoding() {
  if (encodingFixed_) return;
  const uint64_t size = source_->Size();
  std::string prefix(static_cast<size_t>(std::min<uint64_t>(size, kEncodingPrefixBytes)), '\0');
  prefix.resize(source_->Read(0, prefix));
  const bool complete = source_->Complete();
  const EncodingChoice choice =
      ChooseTextEncoding(prefix, complete && size <= kEncodingPrefixBytes);
  lines_->SetEncoding(choice);
  encodingFixed_ = complete || size >= kEncodingPrefixBytes;
  if (!encodingFixed_) return;
  const bool manual = text::StartsAsManualPage(
      std::string_view(prefix).substr(choice.markBytes, kManualHeadBytes), choice.encoding);
  manual_ = manual ? Manual::kYes : Manual::kNo;
}

// Only lines whose newline has been counted are looked at: the last one may still grow.
void TextDocument::FindHeadings(LineNumber most) {
  if (manual_ != Manual::kYes) return;
  const LineNumber complete = index_->Final() ? LineCount() : LineCount() - 1;
  const LineNumber last =
      most == kLastLine ? complete : std::min<LineNumber>(complete, headingsTo_ + most);
  const TextEncoding encoding = lines_->Encoding().encoding;
  std::string bytes;
  for (LineNumber n = headingsTo_ + 1; n <= last; ++n) {
    const TextLines::Extent extent = lines_->LineExtent(n);
    if (extent.length > kHeadingBytes) {
      afterBlank_ = false;
      continue;
    }
    bytes.resize(static_cast<size_t>(extent.length));
    bytes.resize(source_->Read(extent.offset, bytes));
    const text::ShownLine shown = text::ShowTextLine(bytes, encoding);
    if (afterBlank_ && text::IsHeadingShaped(shown.chars)) {
      sections_.push_back({n, ShownText(text::HeadingText(shown.chars), kSectionTitleLength)});
    }
    afterBlank_ = text::IsBlankLine(shown.chars);
  }
  headingsTo_ = std::max(headingsTo_, last);
}

void TextDocument::Restart() {
  index_->Reset();
  lines_->Forget();
  sections_.clear();
  headingsTo_ = 0;
  afterBlank_ = true;
  encodingFixed_ = false;
  manual_ = Manual::kUnknown;
  wantedBytes_ = 0;
  DecideEncoding();
}

void TextDocument::LookAtFile(BackgroundStep& step) {
  const text::FileSource::Change change = file_->Refresh();
  if (change != text::FileSource::Change::Shrank && change != text::FileSource::Change::Replaced)
    return;
  Restart();
  step.restarted = true;
  if (change == text::FileSource::Change::Replaced) {
    watch_->Rewatch();
    step.message = title_ + " was replaced: read again from its start";
  } else {
    step.message = title_ + " was cut short: read again from its start";
  }
}

void TextDocument::ReadAhead(bool follow, BackgroundStep& step) {
  if (!pipe_ || pipe_->Complete()) return;
  const uint64_t bound = follow ? UINT64_MAX : wantedBytes_ + kReadAheadBytes;
  const uint64_t size = source_->Size();
  if (size >= bound) return;
  const uint64_t wanted = std::min(kPipeSlice, bound - size);
  if (ReadPipe(wanted) >= wanted) step.timeoutMs = 0;
}

BackgroundStep TextDocument::WorkInBackground(bool follow, const IndexStop& stop) {
  BackgroundStep step;
  if (file_ && follow) {
    if (!watch_) watch_ = std::make_unique<FileWatch>(file_->Path());
    if (watch_->TakeEvents()) LookAtFile(step);
  } else {
    watch_.reset();
  }
  ReadAhead(follow, step);
  index_->IndexTo(Goal::End(), {kIndexSliceBytes, stop});
  TakeNews(kHeadingSlice);
  if (pipe_ && !pipe_->Message().empty() && !pipeMessageTold_) {
    step.message = pipe_->Message();
    pipeMessageTold_ = true;
  }
  WaitFor(follow, step);
  return step;
}

// More to count or to look at goes on at once; a pipe still read is waited for, as is the watch
// of a followed file (or, where it has no watch, its timer).
void TextDocument::WaitFor(bool follow, BackgroundStep& step) const {
  const LineNumber complete = index_->Final() ? LineCount() : LineCount() - 1;
  if (index_->IndexedBytes() < source_->Size() ||
      (manual_ == Manual::kYes && headingsTo_ < complete)) {
    step.timeoutMs = 0;
  }
  if (step.timeoutMs == 0) return;
  if (pipe_ && !pipe_->Complete() && (follow || source_->Size() < wantedBytes_ + kReadAheadBytes)) {
    step.fd = pipe_->Fd();
  } else if (watch_) {
    step.fd = watch_->Fd();
    step.timeoutMs = watch_->TimeoutMs();
  }
}

std::unique_ptr<LineFind> TextDocument::FindLines(std::string_view key, LineNumber first,
                                                  LineNumber last) {
  for (uint64_t read = 0; read < kEndReadBytes;) {
    const uint64_t more = ReadPipe(kPipeSlice);
    if (more == 0) break;
    read += more;
  }
  IndexTo(first, nullptr);
  const uint64_t start = first > LineCount() ? KnownBytes() : LineOffset(first);
  const uint64_t end = last < LineCount() ? LineOffset(last + 1) : UINT64_MAX;
  return MakeTextFind(*source_, *lines_, key, start, std::max(first, 1), end);
}

}  // namespace quire
