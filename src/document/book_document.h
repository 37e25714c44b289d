// A book as a document: the header facts and lines of a book image, read through its decoder. The
// image is complete when the book opens, so its line total is final from the start and indexing
// has nothing to do. The book's row composer reads the stored lines through Image() and Decoder(),
// and their fragment codes through the fragment table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "book/book_image.h"
#include "book/fragment_table.h"
#include "book/text_decoder.h"
#include "document/document.h"

namespace quire {

class BookDocument final : public Document {
 public:
  // The image must outlive the document; what the viewer changes (the scheme, the menu style,
  // the section titles) it changes in the image.
  explicit BookDocument(BookImage& image) : image_(image), decoder_(image) {}
  BookDocument(const BookDocument&) = delete;
  BookDocument& operator=(const BookDocument&) = delete;

  std::string BookTitle() const override { return image_.BookTitle(); }
  int Margin() const override { return image_.Margin(); }
  uint8_t SchemeNumber() const override { return image_.SchemeNumber(); }
  void SetSchemeNumber(uint8_t scheme) override { image_.SetSchemeNumber(scheme); }
  OwnColourSet OwnColours() const override;
  uint8_t MenuColour() const override { return image_.MenuColour(); }
  uint8_t MenuHighlight() const override { return image_.MenuHighlight(); }
  uint8_t MenuStyle() const override { return image_.MenuStyle(); }
  void SetMenuStyle(uint8_t style) override { image_.SetMenuStyle(style); }
  int HeadingCount() const override { return image_.HeadingCount(); }
  std::string MenuHeadings(int i) const override { return image_.MenuHeadings(i); }
  int SectionCount() const override { return image_.SectionCount(); }
  std::string SectionTitles(int i) const override { return image_.SectionTitles(i); }
  void SetSectionTitle(int i, const std::string& title) override {
    image_.SetSectionTitle(i, title);
  }
  int StartCount() const override { return image_.StartCount(); }
  LineNumber SectionStarts(int i) const override { return image_.SectionStarts(i); }
  int InfoCount() const override { return image_.InfoCount(); }
  std::string InfoLines(int i) const override { return image_.InfoLines(i); }
  uint8_t PrintPermission() const override { return image_.PrintPermission(); }
  std::optional<uint8_t> PageBreakChar() const override { return image_.PageBreakChar(); }
  bool HasBackdrop() const override { return image_.HasBackdrop(); }
  int BackdropLines() const override { return image_.BackdropLines(); }

  LineNumber LineCount() const override { return image_.LineCount(); }
  bool LineCountFinal() const override { return true; }
  bool IndexTo(LineNumber line, const IndexStop& stop) override;
  // The line's position in the image: text block 2 follows text block 1.
  uint64_t LineOffset(LineNumber line) override;
  DecodedLine LineText(LineNumber line, bool keepCodes) override;
  std::optional<std::string> RawLine(LineNumber) override { return std::nullopt; }
  uint64_t KnownBytes() const override;
  int IndexedPercent() const override { return 100; }
  bool CanGrow() const override { return false; }
  BackgroundStep WorkInBackground(bool, const IndexStop&) override { return {}; }
  std::unique_ptr<LineFind> FindLines(std::string_view, LineNumber, LineNumber) override {
    return nullptr;
  }

  // The digest of the image, taken at the first call, which comes before the viewer changes
  // anything in it.
  std::optional<uint64_t> PlaceKey() const override;
  std::span<uint8_t> SwapRegion() override { return image_.SwapRegion(); }

  const BookImage& Image() const { return image_; }
  TextDecoder& Decoder() { return decoder_; }

 private:
  BookImage& image_;
  TextDecoder decoder_;
  mutable std::optional<uint64_t> placeKey_;
};

}  // namespace quire
