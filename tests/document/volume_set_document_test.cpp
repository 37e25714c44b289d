// A set of volumes as one document: lines numbered on across the volumes, the headings of the
// records moved on by the lines before them, the first volume's header facts and the set's
// title, offsets ascending across the images, and the key of its place; and the heading tree that
// the levels make.
#include "document/volume_set_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/viewer_rig.h"

namespace quire {
namespace {

using testing::NumberedVolumes;
using testing::RigVolume;
using testing::SetRig;

// The volumes' images and records, and the set document over them.
struct Set {
  explicit Set(const std::vector<RigVolume>& volumes)
      : images(SetRig::Images(volumes)),
        records(SetRig::Records(volumes)),
        document(SetRig::SetVolumes(images, records)) {}
  std::vector<BookImage> images;
  std::vector<BookRecord> records;
  VolumeSetDocument document;
};

TEST(HeadingTree, EachSectionLiesUnderTheNearestOneBeforeItOfALowerLevel) {
  const struct {
    std::vector<uint8_t> levels;
    std::vector<std::vector<int>> below;  // entry 0: the top
  } cases[] = {
      {{1, 1, 1}, {{1, 2, 3}, {}, {}, {}}},
      {{1, 2, 2, 1, 2}, {{1, 4}, {2, 3}, {}, {}, {5}, {}}},
      {{2, 3, 4, 3, 2}, {{1, 5}, {2, 4}, {3}, {}, {}, {}}},
      {{3, 2, 3, 1}, {{1, 2, 4}, {}, {3}, {}, {}}},
      {{1, 3, 2}, {{1}, {2, 3}, {}, {}}},
  };
  for (const auto& c : cases) {
    const HeadingTree tree(c.levels);
    EXPECT_FALSE(tree.Empty());
    for (size_t parent = 0; parent < c.below.size(); ++parent)
      EXPECT_EQ(tree.Below(static_cast<int>(parent)), c.below[parent]) << parent;
  }
  EXPECT_TRUE(HeadingTree().Empty());
  EXPECT_TRUE(HeadingTree(std::vector<uint8_t>{}).Empty());
}

TEST(VolumeSetDocument, LinesAndSectionsAreNumberedOnAcrossTheVolumes) {
  Set rig(NumberedVolumes({30, 20, 40}, {1, 20, 45, 51, 70}));
  VolumeSetDocument& set = rig.document;
  EXPECT_EQ(set.LineCount(), 90);
  for (const LineNumber line : {1, 30, 31, 50, 51, 90})
    EXPECT_EQ(set.LineText(line, false).text, "Line " + std::to_string(line));
  EXPECT_EQ(set.LineText(0, false).text, "");
  EXPECT_EQ(set.LineText(91, false).text, "");
  ASSERT_EQ(set.SectionCount(), 5);
  ASSERT_EQ(set.StartCount(), 5);
  const std::vector<LineNumber> starts = {1, 20, 45, 51, 70};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(set.SectionStarts(i), starts[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(set.SectionTitles(i), "S" + std::to_string(starts[static_cast<size_t>(i - 1)]));
  }
  EXPECT_EQ(set.SectionTree().Below(0), (std::vector<int>{1, 2, 3, 4, 5}));
  set.SetSectionTitle(3, "Changed");
  EXPECT_EQ(set.SectionTitles(3), "Changed");
  EXPECT_EQ(set.BookTitle(), "Numbers");
}

TEST(VolumeSetDocument, LinesAreLocatedInTheirVolumes) {
  Set rig(NumberedVolumes({30, 20, 40}));
  const struct {
    LineNumber line;
    size_t volume;
    LineNumber inVolume;
  } cases[] = {{1, 0, 1},  {30, 0, 30}, {31, 1, 1}, {50, 1, 20},
               {51, 2, 1}, {90, 2, 40}, {0, 0, 0},  {95, 2, 45}};
  for (const auto& c : cases) {
    const VolumeSetDocument::Place place = rig.document.Locate(c.line);
    EXPECT_EQ(place.volume, c.volume) << c.line;
    EXPECT_EQ(place.line, c.inVolume) << c.line;
  }
  for (LineNumber line = 2; line <= 90; ++line)
    EXPECT_GT(rig.document.LineOffset(line), rig.document.LineOffset(line - 1)) << line;
  EXPECT_GE(rig.document.LineOffset(31), kImageSize) << "volume 2's image after volume 1's";
}

TEST(VolumeSetDocument, TheHeaderIsTheFirstVolumesAndTheKeyTheSets) {
  std::vector<RigVolume> volumes = NumberedVolumes({5, 5});
  Set set(volumes);
  EXPECT_EQ(set.document.Margin(), set.images[0].Margin());
  set.document.SetSchemeNumber(9);
  EXPECT_EQ(set.images[0].SchemeNumber(), 9);
  BookDocument first(set.images[0]);
  EXPECT_NE(set.document.PlaceKey(), first.PlaceKey());
  // A single book read through its record keeps the key it has alone, and its own title.
  volumes.resize(1);
  volumes[0].record = BookRecord{0, 0, 0, {{1, 1, "One"}}};
  Set alone(volumes);
  BookDocument book(alone.images[0]);
  EXPECT_EQ(alone.document.PlaceKey(), book.PlaceKey());
  EXPECT_EQ(alone.document.BookTitle(), "Numbers 1/2");
}

}  // namespace
}  // namespace quire
