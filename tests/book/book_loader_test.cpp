// The attached image and its trailer: found when sound, refused with a reason when damaged,
// absent from a plain program; attaching again replaces the earlier attachment.
#include "book/book_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "book/book_builder.h"

namespace quire {
namespace {

const std::vector<uint8_t> kProgram = {0x7F, 'E', 'L', 'F', 1, 2, 3, 4, 5, 6};

std::vector<uint8_t> Image(const std::string& text) {
  return BookBuilder().Line(text).Build();
}

TEST(BookLoader, FindsTheImageAttachedToAProgram) {
  const auto image = Image("attached");
  const auto file = AttachImage(kProgram, image);
  EXPECT_EQ(file.size(), kProgram.size() + kImageSize + kTrailerSize);
  const AttachedImage found = FindAttachedImage(file);
  ASSERT_EQ(found.status, AttachedImage::Status::Found) << found.error;
  EXPECT_EQ(found.image, image);
  EXPECT_EQ(found.programSize, kProgram.size());
}

TEST(BookLoader, AttachingAgainReplacesTheEarlierImage) {
  const auto second = Image("second");
  const auto file = AttachImage(AttachImage(kProgram, Image("first")), second);
  EXPECT_EQ(file.size(), kProgram.size() + kImageSize + kTrailerSize);
  EXPECT_EQ(FindAttachedImage(file).image, second);
}

TEST(BookLoader, APlainProgramCarriesNone) {
  EXPECT_EQ(FindAttachedImage(kProgram).status, AttachedImage::Status::None);
  EXPECT_EQ(FindAttachedImage({}).status, AttachedImage::Status::None);
}

TEST(BookLoader, DamagedAttachmentsAreRefusedWithTheReason) {
  const auto file = AttachImage(kProgram, Image("x"));
  auto truncated = file;
  truncated.erase(truncated.begin(), truncated.begin() + kProgram.size() + 1000);
  auto wrongSize = file;
  wrongSize[wrongSize.size() - 8] ^= 1;
  auto wrongSum = file;
  wrongSum[kProgram.size() + 5] ^= 0x40;
  struct Case {
    std::vector<uint8_t> bytes;
    std::string error;
  };
  for (const auto& [bytes, error] : {
           Case{truncated, "attached image is cut short: 164984 of 165984 bytes"},
           Case{wrongSize, "attached image is 165985 bytes, not 165984"},
           Case{wrongSum, "attached image checksum"},
       }) {
    const AttachedImage found = FindAttachedImage(bytes);
    EXPECT_EQ(found.status, AttachedImage::Status::Damaged);
    EXPECT_TRUE(found.error.starts_with(error)) << found.error;
  }
}

TEST(BookLoader, ReadsTheAttachmentFromAFile) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string path =
      (dir / ("quire_loader_test_" + std::to_string(std::random_device()()))).string();
  const auto image = Image("from a file");
  const auto file = AttachImage(kProgram, image);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  EXPECT_EQ(ReadAttachedImage(path).image, image);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()) + 5000,
             static_cast<std::streamsize>(file.size() - 5000));
  EXPECT_EQ(ReadAttachedImage(path).status, AttachedImage::Status::Damaged);
  std::filesystem::remove(path);
  EXPECT_EQ(ReadAttachedImage(path).status, AttachedImage::Status::None);
}

TEST(BookLoader, Crc32OfAKnownText) {
  const std::string text = "123456789";
  EXPECT_EQ(Crc32(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())),
            0xCBF43926u);
}

}  // namespace
}  // namespace quire
