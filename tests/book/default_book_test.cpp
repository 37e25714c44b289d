// The default book compiled into the viewer is sound and shows every feature of a book.
#include "book/default_book.h"

#include <gtest/gtest.h>

#include <set>

#include "book/book_image.h"
#include "book/text_decoder.h"

namespace quire {
namespace {

TEST(DefaultBook, IsASoundImageUsingEveryFeature) {
  const auto bytes = DefaultBookImage();
  // ASSERT rather than EXPECT: with a faulty image the test ends here, before BookImage and the
  // decoder read it. std::nullopt means that no fault was found.
  ASSERT_EQ(ValidateImage(bytes), std::nullopt);
  const BookImage book(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_GE(book.SectionCount(), 8);
  EXPECT_GT(book.HeadingCount(), 0);
  EXPECT_GT(book.InfoCount(), 0);
  EXPECT_TRUE(book.HasBackdrop());
  EXPECT_GT(book.BackdropLines(), 0);
  EXPECT_EQ(book.PrintPermission(), 2);
  EXPECT_TRUE(book.Compressed());

  TextDecoder decoder(book);
  std::set<char> codes;
  bool colourPicture = false, screenOnly = false, program = false;
  // Lines are numbered from 1, so the count itself is the last valid number.
  for (uint16_t line = 1; line <= book.LineCount(); ++line) {
    // Passing true keeps the attribute codes in the text; with false they would be dropped and the
    // set below would stay empty.
    const auto [text, kind] = decoder.LineText(line, true);
    colourPicture |= decoder.ReadLineHead(decoder.LineStart(line)).colours;
    screenOnly |= kind == LineKind::ScreenOnly;
    program |= kind == LineKind::Program;
    for (const char c : text) {
      // The set holds a repeated code once, so its size is the number of different codes found.
      if (IsAttributeCode(static_cast<uint8_t>(c))) codes.insert(c);
    }
  }
  EXPECT_TRUE(colourPicture);
  EXPECT_TRUE(screenOnly);
  EXPECT_TRUE(program);
  EXPECT_EQ(codes.size(), 6u) << "bold, italic and underline, each on and off";
}

}  // namespace
}  // namespace quire
