/*
 * Checks that a mapped range of a file shows the right bytes and that changes to it stay private.
 * A counting file lets each byte be worked out from its offset; FileReader maps ranges of it, and
 * ImageBytes takes over a mapping or a vector and is then copied, written and compared.
 */
#include "book/image_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quire {
namespace {

// A file of `size` bytes whose byte i is i % 251, so that every offset shows in the bytes read.
std::string CountingFile(testing::TempDir& dir, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i)
    text.push_back(static_cast<char>(i % 251));
  return dir.File("counting", text);
}

TEST(FileMapping, GivesTheBytesFromAnyOffsetAndNothingPastTheEnd) {
  testing::TempDir dir;
  const std::string path = CountingFile(dir, 20000);
  const FileReader reader(path);
  // Offsets on and off a 4096-byte page boundary, because the system maps whole pages. Byte 4096
  // is 4096 % 251 = 80, so a start rounded to the wrong page would show.
  for (const uint64_t offset : {0u, 1u, 4095u, 4096u, 5000u, 19999u}) {
    const size_t size = static_cast<size_t>(20000 - offset);
    std::unique_ptr<FileMapping> mapped = reader.Map(offset, size);
    ASSERT_NE(mapped, nullptr) << offset;
    ASSERT_EQ(mapped->Bytes().size(), size) << offset;
    for (size_t i = 0; i < size; ++i)
      ASSERT_EQ(mapped->Bytes()[i], (offset + i) % 251) << offset << " + " << i;
  }
  EXPECT_EQ(reader.Map(1, 20000), nullptr) << "one byte past the end";
  EXPECT_EQ(reader.Map(20001, 0), nullptr);
  EXPECT_EQ(FileReader(dir.Path("missing")).Map(0, 1), nullptr);
}

TEST(ImageBytes, WritingAMappedImageNeverReachesTheFileAndCopiesShareNothing) {
  testing::TempDir dir;
  const std::string path = CountingFile(dir, 9000);
  // The reader is gone after this statement, so the mapping must outlive it. Index 0 is byte 100
  // of the file.
  ImageBytes mapped(FileReader(path).Map(100, 8000));
  ASSERT_EQ(mapped.size(), 8000u);
  ImageBytes copy = mapped;
  mapped[0] = 0xEE;
  copy[1] = 0xDD;
  EXPECT_EQ(mapped[0], 0xEE);
  EXPECT_EQ(mapped[1], 101 % 251) << "the copy's change stays in the copy";
  EXPECT_EQ(copy[0], 100 % 251) << "the mapping's change stays in the mapping";
  EXPECT_EQ(static_cast<uint8_t>(testing::FileBytes(path)[100]), 100 % 251)
      << "the file is unchanged";

  ImageBytes held(std::vector<uint8_t>(copy.begin(), copy.end()));
  EXPECT_EQ(held, copy);
  held = mapped;
  EXPECT_EQ(held, mapped);
  held[0] = 0;
  EXPECT_NE(held, mapped);
}

}  // namespace
}  // namespace quire
