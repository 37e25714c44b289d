// VolumeFit answers whether lines [first, end) fit in one book as building that volume answers
// it: at the edge where a run of lines stops fitting and anywhere else, whichever limit is
// crossed; and the stored lines it keeps build the same images as the lines given.
#include "book/volume_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/random_book.h"

namespace quire {
namespace {

using testing::Crowding;
using testing::Pick;

bool Builds(const BookBuilder& all, size_t first, size_t end) {
  try {
    all.Volume(first, end, std::string()).Build();
    return true;
  } catch (const BookLimitError&) {
    return false;
  }
}

// The last end from `first` that Fits allows, found by halves.
size_t Edge(VolumeFit& fit, size_t first) {
  size_t low = first, high = std::min(fit.LineCount(), first + kMaxLines);
  while (low < high) {
    const size_t middle = low + (high - low + 1) / 2;
    if (fit.Fits(first, middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

class VolumeFitOf : public ::testing::TestWithParam<Crowding> {};

TEST_P(VolumeFitOf, AnswersAsBuildingTheVolume) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    std::mt19937 random(seed);
    const testing::RandomBook book = testing::MakeRandomBook(random, GetParam());
    const BookBuilder& all = book.builder;
    VolumeFit fit(all);
    const size_t n = all.LineCount();
    for (int trial = 0; trial < 8; ++trial) {
      const size_t first = Pick(random, 0, n - 1);
      SCOPED_TRACE("seed " + std::to_string(seed) + ", from line " + std::to_string(first));
      const size_t edge = Edge(fit, first);
      if (edge > first) {
        EXPECT_TRUE(Builds(all, first, edge)) << "to " << edge;
        EXPECT_EQ(fit.Stored().Volume(first, edge, "T").Build(),
                  all.Volume(first, edge, "T").Build());
      }
      if (edge < n) {
        EXPECT_FALSE(Builds(all, first, edge + 1)) << "to " << edge + 1;
      }
      const size_t end = Pick(random, first + 1, std::min(n, first + kMaxLines + 100));
      EXPECT_EQ(fit.Fits(first, end), Builds(all, first, end)) << "to " << end;
    }
  }
}

constexpr const char* kCrowdingNames[] = {"TextBlocks", "Lines", "Sections"};

INSTANTIATE_TEST_SUITE_P(Crowded, VolumeFitOf,
                         ::testing::Values(Crowding::TextBlocks, Crowding::Lines,
                                           Crowding::Sections),
                         [](const ::testing::TestParamInfo<Crowding>& info) {
                           return kCrowdingNames[static_cast<size_t>(info.param)];
                         });

// Lines and backdrop lines of sizes that fill a block exactly, or just miss it, in every order:
// each run of lines as a volume, with the backdrop after it in block 1 or in block 2 or in both.
TEST(VolumeFit, AnswersAsBuildingAtTheEdgesOfTheBlocks) {
  constexpr size_t k = kTextBlockSize;
  const std::vector<size_t> sizes = {1, 2, k / 3, k / 2 - 1, k / 2, k / 2 + 1, k - 1, k};
  std::mt19937 random(11);
  for (int book = 0; book < 40; ++book) {
    BookBuilder all;
    all.Compressed(false);
    std::string shape;  // the stored sizes, for the message
    for (size_t i = Pick(random, 0, 3); i > 0; --i) {
      const size_t size = sizes[Pick(random, 0, sizes.size() - 1)];
      all.Backdrop(std::string(size - 1, 'b'));
      shape += "b" + std::to_string(size) + " ";
    }
    for (size_t i = Pick(random, 3, 9); i > 0; --i) {
      const size_t size = sizes[Pick(random, 0, sizes.size() - 1)];
      all.RawLine(std::string(size - 1, 'x'));
      shape += std::to_string(size) + " ";
    }
    VolumeFit fit(all);
    for (size_t first = 0; first < all.LineCount(); ++first) {
      for (size_t end = first + 1; end <= all.LineCount(); ++end) {
        EXPECT_EQ(fit.Fits(first, end), Builds(all, first, end))
            << "lines [" << first << ", " << end << ") of " << shape;
      }
    }
  }
}

TEST(VolumeFit, ABookThatFitsBuildsTheSameFromItsStoredLines) {
  std::mt19937 random(7);
  BookBuilder all;
  all.Title("Whole").Section("One").Backdrop("the backdrop of the menu");
  for (int i = 0; i < 300; ++i) {
    if (i == 150) all.Section("Two");
    testing::AddRandomLine(random, all, 120);
  }
  VolumeFit fit(all);
  ASSERT_TRUE(fit.Fits(0, fit.LineCount()));
  EXPECT_EQ(fit.Stored().Build(), all.Build());
  EXPECT_EQ(fit.Stored().Volume(100, 200, "Part").Build(), all.Volume(100, 200, "Part").Build());
}

// Two sections begin on line 2: a volume that holds that line holds the first of them without a
// line, which Build refuses; one that begins after it holds only the second, begun again.
TEST(VolumeFit, ASectionWithoutLinesIsRefusedAsBuildRefusesIt) {
  BookBuilder all;
  all.Line("a").Section("A").Section("B").Line("b").Line("c");
  VolumeFit fit(all);
  EXPECT_THROW(all.Volume(0, 3, "").Build(), std::invalid_argument);
  EXPECT_THROW(fit.Fits(0, 3), std::invalid_argument);
  EXPECT_TRUE(fit.Fits(0, 1));
  EXPECT_TRUE(fit.Fits(2, 3));
  EXPECT_EQ(BookImage(all.Volume(2, 3, "").Build()).SectionTitles(1), "B");
}

}  // namespace
}  // namespace quire
