/*
 * Exercises the table that lets a cell's single glyph field stand for a character made of several
 * code points. Intern hands out a number for the text and Text turns that number back into bytes.
 * Compact and Clear make numbers handed out earlier stale, which a holder can notice because
 * Generation changes with each.
 */
#include "terminal/screen_clusters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire {
namespace {

TEST(ScreenClusters, EachClusterIsKeptOnceAndNamedByItsNumber) {
  ScreenClusters clusters;
  const uint32_t flag = clusters.Intern("\U0001F1EB\U0001F1F7");
  const uint32_t accented = clusters.Intern("q\u0301");
  EXPECT_NE(flag, accented);
  EXPECT_EQ(clusters.Intern("\U0001F1EB\U0001F1F7"), flag);
  EXPECT_EQ(clusters.Size(), 2u);
  EXPECT_NE(flag & kClusterGlyph, 0u);
  EXPECT_EQ(clusters.Text(flag), "\U0001F1EB\U0001F1F7");
  EXPECT_EQ(clusters.Text(accented), "q\u0301");
  EXPECT_EQ(clusters.Text(U'q'), "") << "a code point is no number of the table";
  EXPECT_EQ(clusters.Text(kClusterGlyph | 2), "") << "a number not given out";
}

TEST(ScreenClusters, AFullTableRefusesNewClustersButKnowsItsOwn) {
  ScreenClusters clusters;
  const uint32_t first = clusters.Intern("x0");
  // Counting starts at 1 because "x0" already takes one place, so the loop fills the table
  // exactly.
  for (size_t i = 1; i < ScreenClusters::kMaxClusters; ++i)
    ASSERT_NE(clusters.Intern("x" + std::to_string(i)), 0u);
  // Zero means refused; it cannot be mistaken for an entry, since a number given out carries the
  // kClusterGlyph bit.
  EXPECT_EQ(clusters.Intern("one more"), 0u);
  EXPECT_EQ(clusters.Intern("x0"), first);
}

// Compacting keeps the clusters the cells show, renumbered in the cells, and starts a new
// generation; clearing forgets all.
TEST(ScreenClusters, CompactingKeepsWhatTheCellsShow) {
  ScreenClusters clusters;
  for (int i = 0; i < 10; ++i)
    clusters.Intern("dead " + std::to_string(i));
  const uint32_t kept = clusters.Intern("kept");
  std::vector<ScreenCell> cells(4);
  // A wide character takes two cells, width 2 and then width 0, both holding the same number, so
  // compacting has to rewrite both alike.
  cells[1] = {'?', 0x07, 2, false, kept};
  cells[2] = {'?', 0x07, 0, false, kept};
  cells[3] = {'?', 0x07, 1, false, U'Ж'};
  const uint32_t generation = clusters.Generation();
  clusters.Compact(cells);
  EXPECT_EQ(clusters.Size(), 1u);
  EXPECT_NE(clusters.Generation(), generation);
  EXPECT_EQ(cells[1].glyph, cells[2].glyph);
  EXPECT_EQ(clusters.Text(cells[1].glyph), "kept");
  EXPECT_EQ(cells[3].glyph, U'Ж') << "a code point stays";
  EXPECT_EQ(cells[0].glyph, 0u);
  const uint32_t compacted = clusters.Generation();
  clusters.Clear();
  EXPECT_EQ(clusters.Size(), 0u);
  EXPECT_NE(clusters.Generation(), compacted);
  EXPECT_EQ(clusters.Text(cells[1].glyph), "");
}

}  // namespace
}  // namespace quire
