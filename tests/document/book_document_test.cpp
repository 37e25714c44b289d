// The book document: the facts and lines of its image as the viewer reads them, what it writes
// back, and the parts of the document interface a complete image answers at once.
#include "document/book_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_builder.h"
#include "platform/place_store.h"

namespace quire {
namespace {

// Every header field set to a value of its own, so that a fact read from the wrong field shows.
BookImage FactsBook() {
  return BookBuilder()
      .Title("Facts")
      .Margin(3)
      .Scheme(5)
      .OwnColours(0x31, 0x32, 0x33, 0x34, 0x35)
      .MenuColours(0x41, 0x42)
      .MenuStyle(7)
      .Heading("First heading")
      .Heading("Second heading")
      .Info("info one")
      .Info("info two")
      .Info("info three")
      .PrintPermission(1)
      .PageBreakChar('^')
      .Line("before the sections")
      .Section("Opening")
      .Line("one")
      .Line("two")
      .Section("Middle")
      .Line("three")
      .Section("Close")
      .Line("four")
      .Backdrop("backdrop one")
      .Backdrop("backdrop two")
      .BuildImage();
}

TEST(BookDocument, HeaderFactsAreTheImagesFields) {
  BookImage image = FactsBook();
  const BookDocument document(image);
  EXPECT_EQ(document.BookTitle(), "Facts");
  EXPECT_EQ(document.Margin(), 3);
  EXPECT_EQ(document.SchemeNumber(), 5);
  const OwnColourSet own = document.OwnColours();
  EXPECT_EQ((std::vector<int>{own.bar, own.text, own.bold, own.italic, own.underline}),
            (std::vector<int>{0x31, 0x32, 0x33, 0x34, 0x35}));
  EXPECT_EQ(document.MenuColour(), 0x41);
  EXPECT_EQ(document.MenuHighlight(), 0x42);
  EXPECT_EQ(document.MenuStyle(), 7);
  EXPECT_EQ(document.HeadingCount(), 2);
  EXPECT_EQ(document.MenuHeadings(2), "Second heading");
  EXPECT_EQ(document.SectionCount(), 3);
  EXPECT_EQ(document.SectionTitles(3), "Close");
  EXPECT_EQ(document.StartCount(), 3);
  EXPECT_EQ((std::vector<LineNumber>{document.SectionStarts(1), document.SectionStarts(2),
                                     document.SectionStarts(3)}),
            (std::vector<LineNumber>{2, 4, 5}));
  EXPECT_EQ(document.InfoCount(), 3);
  EXPECT_EQ(document.InfoLines(3), "info three");
  EXPECT_EQ(document.PrintPermission(), 1);
  EXPECT_EQ(document.PageBreakChar(), '^');
  EXPECT_TRUE(document.HasBackdrop());
  EXPECT_EQ(document.BackdropLines(), 2);
  EXPECT_EQ(document.LineCount(), 5);
}

TEST(BookDocument, ItsTextIsUtf8WhenTheImageIsMarkedSo) {
  const std::string russian = "\xD0\x96\xD0\x96";
  BookImage utf8 =
      BookBuilder().Encoding(TextEncoding::Utf8).Title(russian).Line(russian).BuildImage();
  BookDocument document(utf8);
  EXPECT_TRUE(document.IsUtf8());
  EXPECT_EQ(document.BookTitle(), russian);
  EXPECT_EQ(document.LineText(1, false).text, russian);
  BookImage cp437 = FactsBook();
  EXPECT_FALSE(BookDocument(cp437).IsUtf8());
}

TEST(BookDocument, WhatTheViewerChangesItChangesInTheImage) {
  BookImage image = FactsBook();
  BookDocument document(image);
  document.SetSchemeNumber(11);
  document.SetMenuStyle(1);
  document.SetSectionTitle(2, "Middle  ");
  EXPECT_EQ(image.SchemeNumber(), 11);
  EXPECT_EQ(image.MenuStyle(), 1);
  EXPECT_EQ(image.SectionTitles(2), "Middle  ");
  EXPECT_EQ(document.SectionTitles(2), "Middle  ");
}

// Lines 0, past the book (a backdrop line among them) and far past it (one that a cut to 16 bits
// would take for line 1) have empty text; the others are the decoder's, codes kept or not.
TEST(BookDocument, LinesAreTheDecodersWithinTheBookOnly) {
  BookImage image = BookBuilder()
                        .Line("plain")
                        .Line(
                            "\x06"
                            "bold\x05 after")
                        .Line("-C-screen only")
                        .Line("[X:prog]program")
                        .Picture({{0x1E, 'x', 3}}, true)
                        .Backdrop("backdrop")
                        .BuildImage();
  BookDocument document(image);
  TextDecoder decoder(image);
  for (const LineNumber line : {1, 2, 3, 4, 5}) {
    for (const bool keepCodes : {false, true}) {
      const DecodedLine expected = decoder.LineText(static_cast<uint16_t>(line), keepCodes);
      const DecodedLine got = document.LineText(line, keepCodes);
      EXPECT_EQ(got.text, expected.text) << line << " " << keepCodes;
      EXPECT_EQ(got.kind, expected.kind) << line << " " << keepCodes;
    }
  }
  EXPECT_EQ(document.LineText(2, false).text, "bold after");
  EXPECT_EQ(document.LineText(4, true).kind, LineKind::Program);
  for (const LineNumber outside : {0, -1, 6, 65536 + 1, 1 << 30})
    EXPECT_EQ(document.LineText(outside, true).text, "") << outside;
}

TEST(BookDocument, ItsTotalIsFinalAndAskingForLinesNeverWaits) {
  BookImage image = BookBuilder().Line("a").Line("b").Line("c").BuildImage();
  BookDocument document(image);
  int asked = 0;
  const IndexStop stop = [&asked] {
    ++asked;
    return true;
  };
  EXPECT_TRUE(document.LineCountFinal());
  EXPECT_TRUE(document.IndexTo(1, stop));
  EXPECT_TRUE(document.IndexTo(3, stop));
  EXPECT_FALSE(document.IndexTo(4, stop)) << "the book ends before";
  EXPECT_EQ(asked, 0) << "a complete image has nothing to index";
  EXPECT_EQ(document.LineCount(), 3);
}

// A book of two text blocks: its lines begin at ascending offsets, those of block 2 after the
// whole of block 1.
TEST(BookDocument, LineOffsetsAscendAcrossBothBlocks) {
  BookBuilder builder;
  builder.Compressed(false);
  for (int i = 0; i < 2000; ++i)
    builder.Line(std::string(40, static_cast<char>('a' + i % 26)));
  BookImage image = builder.BuildImage();
  BookDocument document(image);
  const LineNumber lastInBlock1 = image.BlockLastLine(1);
  ASSERT_LT(lastInBlock1, document.LineCount()) << "the book fills more than one block";
  EXPECT_EQ(document.LineOffset(1), image.LineOffsets(1));
  EXPECT_EQ(document.LineOffset(lastInBlock1 + 1),
            kTextBlockSize + image.LineOffsets(lastInBlock1 + 1));
  for (LineNumber line = 2; line <= document.LineCount(); ++line)
    ASSERT_GT(document.LineOffset(line), document.LineOffset(line - 1)) << line;
  EXPECT_EQ(document.LineText(lastInBlock1 + 1, false).text,
            std::string(40, static_cast<char>('a' + lastInBlock1 % 26)))
      << "offsets leave the lines where they are";
}

// The key names the image as it was opened: what the viewer changes later does not move it.
TEST(BookDocument, PlaceKeyIsTheDigestOfTheImageAsOpened) {
  BookImage image = FactsBook();
  const std::vector<uint8_t> opened(image.Bytes().begin(), image.Bytes().end());
  BookDocument document(image);
  EXPECT_EQ(document.PlaceKey(), ImageDigest(opened));
  document.SetSchemeNumber(12);
  document.SetSectionTitle(1, "Opening   ");
  EXPECT_EQ(document.PlaceKey(), ImageDigest(opened));

  BookImage other = BookBuilder().Title("Other").Line("one").BuildImage();
  EXPECT_NE(BookDocument(other).PlaceKey(), document.PlaceKey());
}

TEST(BookDocument, SwapRegionIsTheWholeImage) {
  BookImage image = FactsBook();
  BookDocument document(image);
  const std::span<uint8_t> region = document.SwapRegion();
  EXPECT_EQ(region.data(), image.Bytes().data());
  EXPECT_EQ(region.size(), kImageSize);
}

}  // namespace
}  // namespace quire
