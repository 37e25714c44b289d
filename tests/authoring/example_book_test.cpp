// books/example.md built as a book: its header, its section menu and every line as the page view
// shows it, against the screen written out beside this test.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "authoring/markdown_source.h"
#include "authoring/shown_lines.h"
#include "book/text_decoder.h"

namespace quire::authoring {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(FileText(path));
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

TEST(ExampleBook, ShowsTheScreenWrittenForIt) {
  AuthoringOptions options;
  options.name = "example";
  const CompiledBook written = CompileMarkdown(FileText(QUIRE_BOOKS_DIR "/example.md"), options);
  EXPECT_TRUE(written.warnings.empty());
  const BookImage book(written.image);
  EXPECT_EQ(book.BookTitle(), "The Lighthouse Keeper's Notes");
  EXPECT_EQ(book.Margin(), 2);
  EXPECT_EQ(book.PrintPermission(), 2);
  EXPECT_EQ(book.MenuHeadings(1), "The Lighthouse Keeper's Notes");
  EXPECT_EQ(book.InfoLines(1), "Made from Markdown by quire-book.");

  const std::vector<std::string> shown = testing::ShownLines(written.image);
  const std::vector<std::string> expected = FileLines(QUIRE_TEST_DATA "/example_screen.txt");
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < shown.size(); ++i)
    EXPECT_EQ(shown[i], expected[i]) << "line " << i + 1;

  // The sections are the level-2 headings; each starts at its heading's line.
  ASSERT_EQ(book.SectionCount(), 3);
  const char* titles[] = {"The stairs", "The log", "Leaving"};
  for (int s = 1; s <= 3; ++s) {
    EXPECT_EQ(book.SectionTitles(s), titles[s - 1]);
    EXPECT_EQ(shown[book.SectionStarts(s) - 1], std::string("  ") + titles[s - 1]);
  }
}

}  // namespace
}  // namespace quire::authoring
