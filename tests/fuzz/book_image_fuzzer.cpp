// Book images from outside: validation must refuse every image that decoding could not read
// safely. An input of exactly the image size is the image; a shorter one is laid over a sound
// book, its first bytes over the header block and the rest over text block 1, so that the
// fuzzer spends its time on header fields and line bytes rather than on sizes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "book/book_builder.h"
#include "book/book_image.h"
#include "book/text_decoder.h"

namespace {

std::vector<uint8_t> BaseImage() {
  return quire::BookBuilder()
      .Title("Fuzz")
      .Heading("Heading")
      .Info("Info")
      .Section("One")
      .Line(
          "the first line with \x06"
          "bold\x05 and a\ttab")
      .Picture({{0x1F, 0x0D, 3}, {0x00, 0x00, 0x00}}, true)
      .Section("Two")
      .RawLine("\x01literal \x80\xFE")
      .Line("-C-screen only")
      .Backdrop("backdrop")
      .BackdropPicture({{0x07, '#', 80}}, false)
      .Build();
}

// Reads every line the way the page view and LineText do.
void ReadEveryLine(const quire::BookImage& book) {
  quire::TextDecoder decoder(book);
  const int total = book.LineCount() + (book.HasBackdrop() ? book.BackdropLines() : 0);
  for (int line = 1; line <= total; ++line) {
    const auto l = static_cast<uint16_t>(line);
    decoder.LineText(l, true);
    decoder.LineText(l, false);
    size_t pos = decoder.LineStart(l);
    const auto block = decoder.CurrentBlock();
    const quire::LineHead head = decoder.ReadLineHead(pos);
    if (head.kind == quire::LineKind::Picture) {
      for (pos += head.markers; block[pos] != quire::code::kLineEnd;)
        decoder.ReadRun(pos, head.colours);
    } else {
      while (block[pos] != quire::code::kLineEnd)
        ++pos;
    }
  }
  for (int i = 1; i <= book.SectionCount(); ++i)
    book.SectionTitles(i);
  for (int i = 1; i <= book.HeadingCount(); ++i)
    book.MenuHeadings(i);
  for (int i = 1; i <= book.InfoCount(); ++i)
    book.InfoLines(i);
  for (int i = 1; i <= book.StartCount(); ++i)
    book.SectionStarts(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> base = BaseImage();
  std::vector<uint8_t> image = base;
  if (size == quire::kImageSize) {
    std::memcpy(image.data(), data, size);
  } else {
    const size_t header = std::min(size, quire::kHeaderBlockSize);
    std::memcpy(image.data() + 2 * quire::kTextBlockSize, data, header);
    const size_t text = std::min(size - header, quire::kTextBlockSize);
    std::memcpy(image.data(), data + header, text);
  }
  if (quire::ValidateImage(image)) return 0;
  ReadEveryLine(quire::BookImage(image));
  return 0;
}
