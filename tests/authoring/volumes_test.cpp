// A source longer than a book holds, compiled into volumes: read in order, the volumes' lines are
// exactly the lines the text has as one book; every cut is at a section where one fits, else at a
// paragraph, never inside a verbatim block; each volume is titled with its number and lists the
// sections it holds, a section cut by the one before first, under its own title.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "authoring/book_source.h"
#include "authoring/shown_lines.h"
#include "authoring/source_error.h"
#include "authoring/volumes.h"
#include "book/book_loader.h"
#include "support/random_book.h"

namespace quire::authoring {
namespace {

using testing::DecodedLines;

const std::string kTitle = "Thirty characters of the title";  // as long as a title may be
const std::string kHeader = "@title " + kTitle + "\n";

// A paragraph of about 2,000 characters, different for every n, with an empty line after it.
std::string Paragraph(int n) {
  std::string text;
  for (int word = 0; text.size() < 2000; ++word)
    text += "word" + std::to_string((n * 31 + word * 7) % 9973) + (word % 11 == 10 ? ".\n" : " ");
  return text + "\n\n";
}

std::string Verbatim(int n) {
  std::string text = "@verbatim\n";
  for (int line = 1; line <= 30; ++line)
    text += "V" + std::to_string(n) + "-" + std::to_string(line) + "\n";
  return text + "@end\n";
}

// The text as pieces (a paragraph or a verbatim block, perhaps after a @section), and what the
// text is as one book: each piece compiled alone gives its lines, since no paragraph runs from one
// piece into the next.
struct LongText {
  std::string source = kHeader;
  std::vector<std::string> lines;
  std::vector<int> section;         // per line: the section it lies in
  std::vector<bool> startsSection;  // per line
  std::vector<bool> mayCut;         // per line: a volume may begin with it
  std::vector<std::string> titles;  // per section

  void Piece(const std::string& text, const std::string& sectionTitle = {}) {
    if (!sectionTitle.empty()) {
      source += "@section " + sectionTitle + "\n";
      titles.push_back(sectionTitle);
    }
    source += text;
    const std::vector<std::string> own = DecodedLines(CompileBook(kHeader + text).image);
    for (size_t i = 0; i < own.size(); ++i) {
      lines.push_back(own[i]);
      section.push_back(static_cast<int>(titles.size()) - 1);
      startsSection.push_back(i == 0 && !sectionTitle.empty());
      mayCut.push_back(i == 0 || own[i].empty());
    }
  }
};

// About 1 MB: 60 sections of two paragraphs and a verbatim block, the 20th followed by a section
// of 380 paragraphs, far more than one volume holds.
LongText MakeLongText() {
  LongText text;
  for (int s = 1; s <= 60; ++s) {
    text.Piece(Paragraph(2 * s), "Section " + std::to_string(s));
    text.Piece(Paragraph(2 * s + 1));
    text.Piece(Verbatim(s));
    if (s == 20) {
      for (int p = 0; p < 380; ++p)
        text.Piece(Paragraph(1000 + p), p == 0 ? "Big" : "");
    }
  }
  return text;
}

TEST(Volumes, ALongTextIsCutWhereItMayBeAndLosesNoLine) {
  const LongText text = MakeLongText();
  ASSERT_GT(text.source.size(), 1000000u);
  const std::vector<CompiledBook> volumes = CompileVolumes(text.source);
  ASSERT_GE(volumes.size(), 5u);
  std::vector<std::string> read;
  for (size_t v = 0; v < volumes.size(); ++v) {
    SCOPED_TRACE("volume " + std::to_string(v + 1));
    ASSERT_EQ(ValidateImage(volumes[v].image), std::nullopt);
    const BookImage book(volumes[v].image);
    const std::string number = std::to_string(v + 1) + "/" + std::to_string(volumes.size());
    EXPECT_EQ(book.BookTitle(), kTitle.substr(0, 29 - number.size()) + " " + number);
    const size_t first = read.size();
    const std::vector<std::string> lines = DecodedLines(volumes[v].image);
    read.insert(read.end(), lines.begin(), lines.end());
    ASSERT_LE(read.size(), text.lines.size());
    EXPECT_TRUE(text.mayCut[first]) << "begins with \"" << text.lines[first] << "\"";
    EXPECT_TRUE(text.startsSection[first] || text.titles[text.section[first]] == "Big")
        << "a section start fitted, so the cut is there";
    // The sections it lists: the one it begins inside of, then those that begin in it.
    std::vector<std::pair<std::string, size_t>> sections;
    for (size_t line = first; line < read.size(); ++line) {
      if (line == first || text.startsSection[line])
        sections.emplace_back(text.titles[text.section[line]], line - first + 1);
    }
    ASSERT_EQ(book.SectionCount(), sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
      EXPECT_EQ(book.SectionTitles(static_cast<int>(i) + 1), sections[i].first);
      EXPECT_EQ(book.SectionStarts(static_cast<int>(i) + 1), sections[i].second);
    }
  }
  EXPECT_EQ(read, text.lines);
  EXPECT_TRUE(volumes[1].warnings.empty());
}

TEST(Volumes, AShortTextIsTheBookItAlwaysWas) {
  const std::string source = kHeader + "@section A\ntext\n@section B\nmore\n";
  const std::vector<CompiledBook> volumes = CompileVolumes(source);
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(volumes[0].image, CompileBook(source).image);
}

TEST(Volumes, WithoutVolumesAnOverflowSaysHowMuchIsOverAndWhatSplitsIt) {
  std::string source = "@compressed no\n";
  for (int i = 0; i < 600; ++i)
    source += " " + std::string(254, 'x') + "\n";
  try {
    CompileBook(source);
    FAIL() << "no error";
  } catch (const SourceErrors& e) {
    ASSERT_EQ(e.Messages().size(), 1u);
    EXPECT_EQ(e.Messages()[0].message,
              "text blocks full: line 505 of 256 bytes does not fit in the 129024 bytes of both "
              "blocks; the text is 24576 bytes over; --volumes splits it into several books");
  }
  EXPECT_GE(CompileVolumes(source).size(), 2u);
}

TEST(Volumes, AVerbatimBlockLargerThanAVolumeIsRefusedWhereItBegins) {
  std::string source = kHeader + "before\n@verbatim\n";
  for (int i = 0; i < 17000; ++i)
    source += "v\n";
  try {
    CompileVolumes(source + "@end\n");
    FAIL() << "no error";
  } catch (const SourceErrors& e) {
    ASSERT_EQ(e.Messages().size(), 1u);
    EXPECT_EQ(e.Messages()[0].line, 4) << "the block's first line";
    EXPECT_NE(e.Messages()[0].message.find("does not fit in one volume"), std::string::npos)
        << e.Messages()[0].message;
  }
}

// More lines than one book holds, with curly quotes in the last: under strict each is an error
// at its place; else one warning counts them, and only the first volume carries it.
TEST(Volumes, StrictAndTheWarningsHoldForVolumesAsForOneBook) {
  std::string source = kHeader;
  for (int i = 0; i < 9000; ++i)
    source += "a\n\n";
  source += "\u201Cq\u201D\n";
  try {
    CompileVolumes(source, {.strict = true});
    FAIL() << "no error";
  } catch (const SourceErrors& e) {
    std::vector<std::pair<int, int>> places;
    for (const SourceMessage& m : e.Messages())
      places.emplace_back(m.line, m.column);
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{18002, 1}, {18002, 3}}));
  }
  const std::vector<CompiledBook> volumes = CompileVolumes(source);
  ASSERT_EQ(volumes.size(), 2u);
  ASSERT_EQ(volumes[0].warnings.size(), 1u);
  EXPECT_TRUE(volumes[0].warnings[0].message.starts_with("2 characters without"))
      << volumes[0].warnings[0].message;
  EXPECT_TRUE(volumes[1].warnings.empty());
}

bool Builds(const BookBuilder& all, size_t first, size_t end) {
  try {
    all.Volume(first, end, std::string()).Build();
    return true;
  } catch (const BookLimitError&) {
    return false;
  }
}

// The first of `cuts` after `line`, if it lies within a book's lines of `first`.
std::optional<size_t> NextCut(const std::vector<size_t>& cuts, size_t line, size_t first) {
  const auto next = std::upper_bound(cuts.begin(), cuts.end(), line);
  if (next == cuts.end() || *next > first + kMaxLines) return std::nullopt;
  return *next;
}

// A volume that is not the last ends where its cuts allow no more: at the last section where a
// cut fits, else at the last paragraph where one fits; the next cut of that kind does not fit,
// nor does the rest of the text.
void ExpectFull(const BookBuilder& all, const VolumeCuts& cuts, const VolumeRange& v) {
  EXPECT_FALSE(Builds(all, v.first, all.LineCount()));
  const std::optional<size_t> section = NextCut(cuts.sections, v.first, v.first);
  const bool bySection = section && Builds(all, v.first, *section);
  const std::vector<size_t>& kind = bySection ? cuts.sections : cuts.paragraphs;
  EXPECT_TRUE(std::binary_search(kind.begin(), kind.end(), v.end))
      << "ends at " << v.end << (bySection ? ", no section" : ", no paragraph");
  if (const std::optional<size_t> next = NextCut(kind, v.end, v.first)) {
    EXPECT_FALSE(Builds(all, v.first, *next)) << "the cut at " << *next << " fits too";
  }
}

// Random books, each crowding one limit, cut before every section and before random lines as
// paragraphs: every volume builds and none could hold more, and the images are those that the
// book's own lines build, volume by volume.
TEST(Volumes, EachHoldsAsMuchAsItsCutsAllow) {
  const VolumeResult image = [](const std::vector<uint8_t>& bytes, size_t, size_t) {
    CompiledBook book;
    book.image = bytes;
    return book;
  };
  for (const testing::Crowding crowding :
       {testing::Crowding::TextBlocks, testing::Crowding::Lines, testing::Crowding::Sections}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE("crowding " + std::to_string(static_cast<int>(crowding)) + ", seed " +
                   std::to_string(seed));
      std::mt19937 random(seed);
      const testing::RandomBook book = testing::MakeRandomBook(random, crowding);
      const BookBuilder& all = book.builder;
      VolumeCuts cuts{book.sections, {}};
      for (size_t line = 1; line < all.LineCount(); ++line) {
        if (testing::Pick(random, 0, 30) == 0) cuts.paragraphs.push_back(line);
      }
      std::vector<VolumeRange> plan;
      try {
        plan = PlanVolumes(all, cuts);
      } catch (const BookLimitError& e) {
        const size_t first = static_cast<size_t>(e.Line()) - 1;
        for (const std::vector<size_t>* kind : {&cuts.sections, &cuts.paragraphs}) {
          const std::optional<size_t> next = NextCut(*kind, first, first);
          EXPECT_FALSE(next && Builds(all, first, *next)) << "refused at " << e.Line();
        }
        continue;
      }
      ASSERT_EQ(plan.front().first, 0u);
      ASSERT_EQ(plan.back().end, all.LineCount());
      for (size_t v = 0; v < plan.size(); ++v) {
        EXPECT_TRUE(Builds(all, plan[v].first, plan[v].end)) << "volume " << v + 1;
        if (v + 1 == plan.size()) break;
        EXPECT_EQ(plan[v].end, plan[v + 1].first);
        ExpectFull(all, cuts, plan[v]);
      }
      const std::vector<CompiledBook> built = BuildVolumes(all, cuts, "Random", image);
      ASSERT_EQ(built.size(), plan.size());
      for (size_t v = 0; v < plan.size(); ++v) {
        const std::string title = VolumeTitle("Random", v + 1, plan.size());
        EXPECT_EQ(built[v].image, plan.size() == 1
                                      ? all.Build()
                                      : all.Volume(plan[v].first, plan[v].end, title).Build())
            << "volume " << v + 1;
      }
    }
  }
}

// One-line sections, 56 to a volume: 56 volumes are a shelf, one more section is refused where
// its volume would begin, in a book as in a source.
TEST(Volumes, NoMoreAreCutThanAShelfHolds) {
  const size_t most = kMostShelfBooks * static_cast<size_t>(kMaxSections);
  for (const size_t sections : {most, most + 1}) {
    BookBuilder all;
    VolumeCuts cuts;
    std::string source = kHeader;
    for (size_t i = 0; i < sections; ++i) {
      cuts.sections.push_back(i);
      all.Section("S" + std::to_string(i)).Line("line");
      source += "@section S" + std::to_string(i) + "\nline\n";
    }
    if (sections == most) {
      EXPECT_EQ(PlanVolumes(all, cuts).size(), kMostShelfBooks);
      EXPECT_EQ(CompileVolumes(source).size(), kMostShelfBooks);
      continue;
    }
    const std::string message =
        "the text makes more volumes than the 56 books a shelf holds; volume 57 would begin here";
    try {
      PlanVolumes(all, cuts);
      ADD_FAILURE() << "no error";
    } catch (const BookLimitError& e) {
      EXPECT_EQ(e.what(), message);
      EXPECT_EQ(e.Line(), static_cast<int>(most + 1));
    }
    try {
      CompileVolumes(source);
      ADD_FAILURE() << "no error";
    } catch (const SourceErrors& e) {
      ASSERT_EQ(e.Messages().size(), 1u);
      EXPECT_EQ(e.Messages()[0].message, message);
      EXPECT_EQ(e.Messages()[0].line, static_cast<int>(2 + 2 * most + 1)) << "the line of text";
    }
  }
}

TEST(Volumes, TitlesKeepTheirNumberWithinThirtyCharacters) {
  EXPECT_EQ(VolumeTitle("Moby Dick", 2, 5), "Moby Dick 2/5");
  EXPECT_EQ(VolumeTitle(kTitle, 12, 14), "Thirty characters of the 12/14");
  EXPECT_EQ(VolumeTitle(std::string(25, 'a') + " bcde", 1, 3), std::string(25, 'a') + " 1/3")
      << "no blank left before the number";
  EXPECT_EQ(VolumeTitle("", 1, 2), "1/2");
}

}  // namespace
}  // namespace quire::authoring
