// Plain text and Markdown longer than one book, compiled into volumes: read in order, the volumes'
// lines are exactly the lines the text has as one book; cuts fall where a section begins when one
// fits, else where a paragraph or a block begins, never inside a code block; each volume is titled
// with its number and lists the sections it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/authoring.h"
#include "authoring/markdown_source.h"
#include "authoring/shown_lines.h"
#include "authoring/text_source.h"

namespace quire::authoring {
namespace {

using testing::DecodedLines;

// A paragraph of about 2,000 characters in lines of the source, different for every n, with an
// empty line after it.
std::string Paragraph(int n) {
  std::string text;
  for (int word = 0; text.size() < 2000; ++word)
    text += "word" + std::to_string((n * 31 + word * 7) % 9973) + (word % 11 == 10 ? "\n" : " ");
  return text + "\n\n";
}

// The lines of a text made of pieces, each compiled on its own: no paragraph runs from one piece
// into the next, so together they are the lines of the whole as one book would hold them.
struct Pieces {
  std::string source;
  std::vector<std::string> lines;
  std::vector<std::string> section;  // per line: the title of the section it lies in
  std::vector<bool> startsSection;   // per line
};

AuthoringOptions TextOptions(bool volumes) {
  AuthoringOptions options;
  options.name = "notes";
  options.sectionPattern = "^CHAPTER ";
  options.volumes = volumes;
  return options;
}

// About 1 MB: 40 chapters of 10 paragraphs, the 12th of 160, more than one volume holds.
Pieces LongText() {
  Pieces text;
  std::string title;
  for (int c = 1; c <= 40; ++c) {
    for (int p = 0; p < (c == 12 ? 160 : 10); ++p) {
      std::string piece = Paragraph(100 * c + p);
      if (p == 0) {
        title = "CHAPTER " + std::to_string(c);
        piece = title + "\n\n" + piece;
      }
      text.source += piece;
      const std::vector<std::string> own =
          DecodedLines(CompileText(piece, TextOptions(false)).image);
      for (size_t i = 0; i < own.size(); ++i) {
        text.lines.push_back(own[i]);
        text.section.push_back(title);
        text.startsSection.push_back(p == 0 && i == 0);
      }
    }
  }
  return text;
}

TEST(TextVolumes, ALongTextIsCutWhereItMayBeAndLosesNoLine) {
  const Pieces text = LongText();
  ASSERT_GT(text.source.size(), 1000000u);
  const std::vector<CompiledBook> volumes =
      CompileSource(SourceKind::Text, text.source, TextOptions(true));
  ASSERT_GE(volumes.size(), 5u);
  std::vector<std::string> read;
  for (size_t v = 0; v < volumes.size(); ++v) {
    SCOPED_TRACE("volume " + std::to_string(v + 1));
    ASSERT_EQ(ValidateImage(volumes[v].image), std::nullopt);
    const BookImage book(volumes[v].image);
    EXPECT_EQ(book.BookTitle().substr(0, book.BookTitle().find_last_not_of(' ') + 1),
              "notes " + std::to_string(v + 1) + "/" + std::to_string(volumes.size()));
    const size_t first = read.size();
    const std::vector<std::string> lines = DecodedLines(volumes[v].image);
    read.insert(read.end(), lines.begin(), lines.end());
    ASSERT_LE(read.size(), text.lines.size());
    if (text.section[first] == "CHAPTER 12") {
      EXPECT_TRUE(v == 0 || lines[0].empty() || read[first - 1].empty())
          << "a paragraph or an empty line begins it: \"" << lines[0] << "\"";
    } else {
      EXPECT_TRUE(text.startsSection[first]) << "a chapter fitted, so the cut is there";
    }
    std::vector<std::pair<std::string, size_t>> sections;
    for (size_t line = first; line < read.size(); ++line) {
      if (line == first || text.startsSection[line])
        sections.emplace_back(text.section[line], line - first + 1);
    }
    ASSERT_EQ(book.SectionCount(), sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
      EXPECT_EQ(book.SectionTitles(static_cast<int>(i) + 1), sections[i].first);
      EXPECT_EQ(book.SectionStarts(static_cast<int>(i) + 1), sections[i].second);
    }
  }
  EXPECT_EQ(read, text.lines);
}

TEST(TextVolumes, ATextThatFitsIsTheBookItAlwaysWas) {
  const std::string text = "CHAPTER 1\n\nsome words\n\nCHAPTER 2\n\nmore words\n";
  const std::vector<CompiledBook> volumes =
      CompileSource(SourceKind::Text, text, TextOptions(true));
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(volumes[0].image, CompileText(text, TextOptions(false)).image);
}

TEST(TextVolumes, WithoutVolumesFullTextBlocksSayHowMuchIsOverAndWhatSplitsThem) {
  std::string text;
  for (int line = 0; line < 1000; ++line)
    text += Paragraph(line).substr(0, 250) + "\n";
  AuthoringOptions options = TextOptions(false);
  options.verbatim = true;
  try {
    CompileText(text, options);
    FAIL() << "no error";
  } catch (const SourceErrors& e) {
    ASSERT_EQ(e.Messages().size(), 1u);
    const std::string& message = e.Messages()[0].message;
    EXPECT_TRUE(message.starts_with("text blocks full: ")) << message;
    EXPECT_TRUE(message.ends_with(" bytes over; --volumes splits it into several books"))
        << message;
  }
  options.volumes = true;
  EXPECT_EQ(CompileSource(SourceKind::Text, text, options).size(), 2u);
}

// 60 parts, each a paragraph and a code block of 300 lines, the 20th of 70 such pairs: more
// lines than one book holds, and a part that no volume holds whole.
TEST(MarkdownVolumes, CodeBlocksAreNeverCutAndNoLineIsLost) {
  std::string source = "# Manual\n";
  std::vector<std::string> lines = DecodedLines(CompileMarkdown(source, {}).image);
  for (int part = 1; part <= 60; ++part) {
    for (int pair = 0; pair < (part == 20 ? 70 : 1); ++pair) {
      std::string piece = pair == 0 ? "## Part " + std::to_string(part) + "\n\n" : "";
      piece += Paragraph(part * 100 + pair) + "```\n";
      for (int line = 1; line <= 300; ++line)
        piece += "code " + std::to_string(part) + "." + std::to_string(pair) + "-" +
                 std::to_string(line) + "\n";
      piece += "```\n\n";
      source += "\n" + piece;
      // After a paragraph of its own, the piece has the blank line that blocks have between them.
      const std::vector<std::string> own = DecodedLines(CompileMarkdown("x\n\n" + piece, {}).image);
      lines.insert(lines.end(), own.begin() + 1, own.end());
    }
  }
  AuthoringOptions options;
  options.volumes = true;
  const std::vector<CompiledBook> volumes = CompileSource(SourceKind::Markdown, source, options);
  ASSERT_GE(volumes.size(), 3u);
  std::vector<std::string> read;
  for (size_t v = 0; v < volumes.size(); ++v) {
    SCOPED_TRACE("volume " + std::to_string(v + 1));
    ASSERT_EQ(ValidateImage(volumes[v].image), std::nullopt);
    const BookImage book(volumes[v].image);
    EXPECT_EQ(book.SectionTitles(1).substr(0, 5), "Part ");
    const std::vector<std::string> own = DecodedLines(volumes[v].image);
    const bool code = own[0].find("code ") != std::string::npos;
    EXPECT_TRUE(!code || own[0].ends_with("-1")) << "begins inside a code block: " << own[0];
    read.insert(read.end(), own.begin(), own.end());
  }
  EXPECT_EQ(read, lines);
}

}  // namespace
}  // namespace quire::authoring
