// Assembly of a book image: header fields at their offsets (unused bytes 49h, as a generator
// leaves them), lines packed into text block 1 until the next one does not fit, then block 2.
#include "book/book_builder.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "book/fragment_table.h"
#include "book/line_compressor.h"
#include "book/text_decoder.h"

namespace quire {

namespace {

// Setters and line methods only collect: values go into settings_, lines into lines_, sections
// into titles_ and starts_, which grow together. Build then checks the limits, fills the image,
// writes the header and last the text, so compression, encoding and the page-break character apply
// to every text line whatever the order of the calls. The limits have to be checked first, because
// HeaderWriter stores at whatever offset it is given. Volume copies a slice of the lines with the
// settings and renumbers the sections for it.
constexpr size_t kHeaderStart = 2 * kTextBlockSize;
// Four bytes short of the whole header block (36,960), so that the filler stays off the encoding
// mark, which must be zero in a code page 437 book.
constexpr size_t kHeaderSize = 36956;
constexpr uint8_t kFiller = 0x49;
// The number of backdrop lines is written to a single header byte.
constexpr int kMaxBackdropLines = 255;

void CheckNoLineEnd(const std::string& bytes) {
  if (bytes.find('\r') != std::string::npos) {
    throw std::invalid_argument("a line cannot hold 0Dh, which ends it");
  }
}

// The 0 passed as the line tells a caller that a count overflowed and not the text blocks.
void CheckCount(const char* what, size_t count, size_t limit) {
  if (count > limit) {
    throw BookLimitError(
        std::string(what) + ": " + std::to_string(count) + ", at most " + std::to_string(limit), 0);
  }
}

// Measures bytes, as the length byte of a header string does: in a UTF-8 title a two-byte
// character uses up two of the 30.
void CheckLength(const std::string& what, const std::string& text, size_t limit) {
  if (text.size() > limit) {
    throw BookLimitError(
        what + ": " + std::to_string(text.size()) + " characters, at most " + std::to_string(limit),
        0);
  }
}

// A picture value needs the escape 00h 00h d when it is 0Dh (a raw one ends the line) and when
// it is 00h followed by a 00h byte (the pair would read as an escape).
void AppendValues(const std::vector<uint8_t>& values, std::string& out) {
  // 0Dh counts as a zero because it is itself written as an escape beginning with 00h. The values
  // 00h 00h 05h come out as 00h 00h '0' 00h 05h: the first zero is escaped, the second is followed
  // by 05h and stays raw.
  auto startsWithZero = [](uint8_t v) { return v == 0x00 || v == 0x0D; };
  for (size_t i = 0; i < values.size(); ++i) {
    const uint8_t v = values[i];
    if (v == 0x0D) {
      // The length is passed because construction from a bare char pointer would stop at the first
      // zero byte, and the literal is split so that the digit does not become part of the octal
      // escape before it.
      out += std::string(
          "\0\0"
          "3",
          3);
    } else if (v == 0x00 && i + 1 < values.size() && startsWithZero(values[i + 1])) {
      out += std::string(
          "\0\0"
          "0",
          3);
    } else {
      out.push_back(static_cast<char>(v));
    }
  }
}

class HeaderWriter {
 public:
  explicit HeaderWriter(std::vector<uint8_t>& image) : image_(image) {}
  // Offsets count from the start of the header block and are not checked here; CheckLimits keeps
  // the indexed ones inside their arrays.
  void Byte(size_t offset, uint8_t value) { image_[kHeaderStart + offset] = value; }
  void Word(size_t offset, uint16_t value) {
    Byte(offset, static_cast<uint8_t>(value & 0xFF));
    Byte(offset + 1, static_cast<uint8_t>(value >> 8));
  }
  // Writes the length byte and the text only; the rest of the slot keeps its filler, which readers
  // skip by the length.
  void Str(size_t offset, const std::string& text) {
    Byte(offset, static_cast<uint8_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
      Byte(offset + 1 + i, static_cast<uint8_t>(text[i]));
  }

 private:
  std::vector<uint8_t>& image_;
};

}  // namespace

BookBuilder::BookBuilder() = default;

BookBuilder& BookBuilder::Title(const std::string& title) {
  settings_.title = title;
  return *this;
}
BookBuilder& BookBuilder::Margin(uint8_t margin) {
  settings_.margin = margin;
  return *this;
}
BookBuilder& BookBuilder::Scheme(uint8_t scheme) {
  settings_.scheme = scheme;
  return *this;
}
BookBuilder& BookBuilder::OwnColours(uint8_t bar, uint8_t text, uint8_t bold, uint8_t italic,
                                     uint8_t underline) {
  settings_.own[0] = bar;
  settings_.own[1] = text;
  settings_.own[2] = bold;
  settings_.own[3] = italic;
  settings_.own[4] = underline;
  return *this;
}
BookBuilder& BookBuilder::MenuColours(uint8_t colour, uint8_t highlight) {
  settings_.menuColour = colour;
  settings_.menuHighlight = highlight;
  return *this;
}
BookBuilder& BookBuilder::MenuStyle(uint8_t style) {
  settings_.menuStyle = style;
  return *this;
}
BookBuilder& BookBuilder::Heading(const std::string& heading) {
  settings_.headings.push_back(heading);
  return *this;
}
BookBuilder& BookBuilder::Info(const std::string& line) {
  settings_.info.push_back(line);
  return *this;
}
BookBuilder& BookBuilder::PrintPermission(uint8_t permission) {
  settings_.permission = permission;
  return *this;
}
BookBuilder& BookBuilder::PageBreakChar(uint8_t character) {
  settings_.pageBreak = character;
  return *this;
}
BookBuilder& BookBuilder::Compressed(bool compressed) {
  settings_.compressed = compressed;
  return *this;
}

BookBuilder& BookBuilder::Encoding(TextEncoding encoding) {
  settings_.utf8 = encoding == TextEncoding::Utf8;
  return *this;
}

// Records the number the next line will get: after 10 lines the section starts at 11. Two calls
// with no line between them give equal starts, which CheckLimits refuses.
BookBuilder& BookBuilder::Section(const std::string& title) {
  titles_.push_back(title);
  starts_.push_back(lines_.size() + 1);
  return *this;
}

BookBuilder::SourceLine BookBuilder::TextLine(const std::string& text) {
  CheckNoLineEnd(text);
  // An empty line passes, since it has no first byte to be taken for a marker.
  if (!text.empty() && (text[0] == '\0' || text[0] == '\x1B')) {
    throw std::invalid_argument("a text line cannot begin with 00h or 1Bh, which mark pictures");
  }
  return {true, text};
}

// Each run gives three values with colours (attribute, character, count) and two without. The
// marker is put in front before the escaping, so a plain picture's leading 00h is never escaped
// itself. A run of five 'A' in 07h is stored as 1Bh 07h 41h 05h, or as 00h 41h 05h without
// colours.
BookBuilder::SourceLine BookBuilder::PictureLine(const std::vector<RunSpec>& runs, bool colours) {
  std::vector<uint8_t> values;
  for (const RunSpec& run : runs) {
    if (colours) values.push_back(run.attribute);
    values.push_back(run.character);
    values.push_back(run.count);
  }
  std::string bytes(1, static_cast<char>(colours ? code::kColourPicture : code::kPlainPicture));
  AppendValues(values, bytes);
  return {false, bytes};
}

BookBuilder& BookBuilder::Line(const std::string& text) {
  lines_.push_back(TextLine(text));
  return *this;
}

// Marked as not text, so Stored returns the bytes untouched even in a compressed book, and a
// leading picture marker is allowed.
BookBuilder& BookBuilder::RawLine(const std::string& bytes) {
  CheckNoLineEnd(bytes);
  lines_.push_back({false, bytes});
  return *this;
}

BookBuilder& BookBuilder::Picture(const std::vector<RunSpec>& runs, bool colours) {
  lines_.push_back(PictureLine(runs, colours));
  return *this;
}

BookBuilder& BookBuilder::Backdrop(const std::string& text) {
  settings_.backdrop.push_back(TextLine(text));
  return *this;
}

BookBuilder& BookBuilder::BackdropPicture(const std::vector<RunSpec>& runs, bool colours) {
  settings_.backdrop.push_back(PictureLine(runs, colours));
  return *this;
}

// A compressed book stores a text line with fragments, or as a literal line when it holds bytes
// that would read as fragment codes (in a UTF-8 book: any byte of a character outside ASCII) or
// begins with the literal marker itself.
std::string BookBuilder::Stored(const SourceLine& line, const LineCompressor& compressor) const {
  if (!line.text || !settings_.compressed) return line.bytes;
  const bool utf8 = settings_.utf8;
  const bool literal = (!line.bytes.empty() && line.bytes[0] == code::kLiteral) ||
                       std::any_of(line.bytes.begin(), line.bytes.end(), [utf8](char c) {
                         // The cast comes first because plain char may be signed, and a byte of
                         // 80h or more would then compare as negative.
                         const auto b = static_cast<uint8_t>(c);
                         return IsFragmentCode(b) || (utf8 && b >= 0x80);
                       });
  if (literal) return std::string(1, code::kLiteral) + line.bytes;
  return compressor.Compress(line.bytes);
}

// Keeps the header arrays from running into the next field: 56 titles of 41 bytes from offset 167
// end at 2463, just where BlockLastLine begins, and 16,800 offsets of two bytes from 2479 end at
// 36079, the place of StartCount.
void BookBuilder::CheckLimits(size_t lineCount) const {
  CheckCount("lines (book and backdrop)", lineCount + settings_.backdrop.size(), kMaxLines);
  CheckCount("backdrop lines", settings_.backdrop.size(), kMaxBackdropLines);
  CheckCount("sections", titles_.size(), kMaxSections);
  CheckCount("headings", settings_.headings.size(), kMaxHeadings);
  CheckCount("info lines", settings_.info.size(), kMaxInfoLines);
  CheckLength("title", settings_.title, 30);
  for (size_t i = 0; i < settings_.headings.size(); ++i) {
    CheckLength("heading " + std::to_string(i + 1), settings_.headings[i], 40);
  }
  for (size_t i = 0; i < titles_.size(); ++i) {
    CheckLength("section title " + std::to_string(i + 1), titles_[i], 40);
    // The last section ends with the book, not with the backdrop. With 4 lines and starts 1 and 5,
    // section 2 has next = 5 and is refused as empty.
    const size_t next = i + 1 < starts_.size() ? starts_[i + 1] : lineCount + 1;
    if (starts_[i] >= next) {
      throw std::invalid_argument("section " + std::to_string(i + 1) + " \"" + titles_[i] +
                                  "\" has no lines");
    }
  }
  for (size_t i = 0; i < settings_.info.size(); ++i) {
    CheckLength("info line " + std::to_string(i + 1), settings_.info[i], 58);
  }
}

// Leaves the line offsets and BlockLastLine to WriteText, which alone knows where each line lands.
void BookBuilder::WriteHeader(std::vector<uint8_t>& image) const {
  HeaderWriter h(image);
  h.Byte(header::kMargin, settings_.margin);
  h.Byte(header::kSchemeNumber, settings_.scheme);
  for (size_t i = 0; i < 5; ++i)
    h.Byte(header::kOwnColours + i, settings_.own[i]);
  h.Byte(header::kMenuColour, settings_.menuColour);
  h.Byte(header::kMenuHighlight, settings_.menuHighlight);
  h.Str(header::kBookTitle, settings_.title);
  h.Byte(header::kHeadingCount, static_cast<uint8_t>(settings_.headings.size()));
  for (size_t i = 0; i < settings_.headings.size(); ++i)
    h.Str(header::kMenuHeadings + 41 * i, settings_.headings[i]);
  h.Byte(header::kMenuStyle, settings_.menuStyle);
  h.Byte(header::kSectionCount, static_cast<uint8_t>(titles_.size()));
  for (size_t i = 0; i < titles_.size(); ++i)
    h.Str(header::kSectionTitles + 41 * i, titles_[i]);
  // Book lines only; the backdrop lines are counted in their own field, although their offsets
  // follow in the same array.
  h.Word(header::kLineCount, static_cast<uint16_t>(lines_.size()));
  h.Byte(header::kStartCount, static_cast<uint8_t>(starts_.size()));
  for (size_t i = 0; i < starts_.size(); ++i)
    h.Word(header::kSectionStarts + 2 * i, static_cast<uint16_t>(starts_[i]));
  h.Byte(header::kCompressed, settings_.compressed ? 1 : 0);
  h.Byte(header::kInfoCount, static_cast<uint8_t>(settings_.info.size()));
  for (size_t i = 0; i < settings_.info.size(); ++i)
    h.Str(header::kInfoLines + 59 * i, settings_.info[i]);
  h.Byte(header::kPrintPermission, settings_.permission);
  h.Byte(header::kPageBreakChar, settings_.pageBreak);
  h.Byte(header::kHasBackdrop, settings_.backdrop.empty() ? 0 : 1);
  h.Byte(header::kBackdropLines, static_cast<uint8_t>(settings_.backdrop.size()));
  if (settings_.utf8) {
    for (size_t i = 0; i < kUtf8Mark.size(); ++i)
      h.Byte(header::kEncodingMark + i, kUtf8Mark[i]);
  }
}

// Lines go into block 1 while they fit, the rest into block 2; BlockLastLine records the split.
void BookBuilder::WriteText(std::vector<uint8_t>& image) const {
  HeaderWriter h(image);
  const LineCompressor compressor(settings_.pageBreak);
  std::vector<const SourceLine*> all;
  for (const SourceLine& line : lines_)
    all.push_back(&line);
  for (const SourceLine& line : settings_.backdrop)
    all.push_back(&line);
  // Order is kept: once a line has gone to block 2, no later line returns to the gap in block 1,
  // since one last line per block has to describe the split.
  int block = 1;
  size_t used = 0;
  std::array<uint16_t, 2> lastLine = {0, 0};
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string stored = Stored(*all[i], compressor);
    // The extra 1 is the closing 0Dh. With 64,500 bytes used, a line of 11 bytes fills the block
    // exactly; one of 12 moves to block 2.
    if (used + stored.size() + 1 > kTextBlockSize && block == 1) {
      block = 2;
      used = 0;
    }
    // Tested again after the switch, so it catches both a full block 2 and a single line longer
    // than a whole block.
    if (used + stored.size() + 1 > kTextBlockSize) {
      throw BookLimitError("text blocks full: line " + std::to_string(i + 1) + " of " +
                               std::to_string(stored.size() + 1) + " bytes does not fit in the " +
                               std::to_string(2 * kTextBlockSize) + " bytes of both blocks",
                           static_cast<int>(i + 1));
    }
    const size_t base = kTextBlockSize * static_cast<size_t>(block - 1) + used;
    std::copy(stored.begin(), stored.end(), image.begin() + static_cast<std::ptrdiff_t>(base));
    image[base + stored.size()] = code::kLineEnd;
    // The offset is relative to the line's own block, so it stays below 64,512 and fits a word; a
    // position in the whole image would not.
    h.Word(header::kLineOffsets + 2 * i, static_cast<uint16_t>(used));
    used += stored.size() + 1;
    lastLine[static_cast<size_t>(block - 1)] = static_cast<uint16_t>(i + 1);
  }
  // Clears all seven entries of their filler before the two in use are set.
  for (size_t entry = 0; entry < 7; ++entry)
    h.Word(header::kBlockLastLine + 2 * entry, 0);
  h.Word(header::kBlockLastLine, std::max<uint16_t>(lastLine[0], 1));
  h.Word(header::kBlockLastLine + 2, lastLine[1]);
}

// The range is not checked: first must not exceed end, nor end the number of lines. This builder
// stays unchanged.
BookBuilder BookBuilder::Volume(size_t first, size_t end, const std::string& title) const {
  BookBuilder volume;
  volume.settings_ = settings_;
  volume.settings_.title = title;
  volume.lines_.assign(lines_.begin() + static_cast<std::ptrdiff_t>(first),
                       lines_.begin() + static_cast<std::ptrdiff_t>(end));
  volume.TakeSections(*this, first, end);
  return volume;
}

// Sections begin in ascending order, so those of a volume are the sections that begin in it,
// after the one before them when that one runs on into the volume.
std::pair<size_t, size_t> BookBuilder::SectionRange(size_t first, size_t end) const {
  // Starts count from 1 and first from 0, hence the + 1. With starts 1, 5, 9 in 12 lines, the
  // volume [6, 10) finds the section at 9 here; the one at 5 still covers line index 6, so the
  // result is {1, 3}.
  const auto from = std::lower_bound(starts_.begin(), starts_.end(), first + 1);
  const auto to = std::lower_bound(from, starts_.end(), end + 1);
  const size_t next = from != starts_.end() ? *from - 1 : lines_.size();
  // False when a section begins exactly on first, and when no section begins before it: lines
  // ahead of the first section stay without a title.
  const bool runsOn = from != starts_.begin() && next > first;
  return {static_cast<size_t>(from - starts_.begin()) - (runsOn ? 1 : 0),
          static_cast<size_t>(to - starts_.begin())};
}

void BookBuilder::TakeSections(const BookBuilder& all, size_t first, size_t end) {
  const auto [from, to] = all.SectionRange(first, end);
  titles_.assign(all.titles_.begin() + static_cast<std::ptrdiff_t>(from),
                 all.titles_.begin() + static_cast<std::ptrdiff_t>(to));
  starts_.clear();
  // A section that began earlier is moved up to first, which also keeps the unsigned subtraction
  // from wrapping. For [6, 10) the starts 5 and 9 become 1 and 3.
  for (size_t i = from; i < to; ++i)
    starts_.push_back(std::max(all.starts_[i] - 1, first) - first + 1);
}

// Encodes every line anew on each call. The sum leaves out the gap that may remain at the end of
// block 1, so a total within both blocks does not prove that Build will succeed.
size_t BookBuilder::StoredTextSize() const {
  const LineCompressor compressor(settings_.pageBreak);
  size_t size = 0;
  for (const std::vector<SourceLine>* lines : {&lines_, &settings_.backdrop}) {
    for (const SourceLine& line : *lines)
      size += Stored(line, compressor).size() + 1;
  }
  return size;
}

std::vector<uint8_t> BookBuilder::Build() const {
  // Bytes from 80h up occur inside multi-byte UTF-8 characters, so such a page-break value could
  // match part of a letter.
  if (settings_.utf8 && settings_.pageBreak >= 0x80) {
    throw std::invalid_argument("the page-break character of a UTF-8 book is ASCII");
  }
  CheckLimits(lines_.size());
  // Spaces remain in the unused text space, filler in unused header bytes and zeros in the
  // encoding mark; the fills must precede both writers, which overwrite only what they use.
  std::vector<uint8_t> image(kImageSize, ' ');
  std::fill(image.begin() + kHeaderStart, image.begin() + kHeaderStart + kHeaderSize, kFiller);
  std::fill(image.begin() + kHeaderStart + kHeaderSize, image.end(), 0);
  WriteHeader(image);
  WriteText(image);
  return image;
}

}  // namespace quire
