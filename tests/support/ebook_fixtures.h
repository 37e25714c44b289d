// E-books made by the tests themselves, never downloaded: zip archives built in memory through
// libzip, EPUB 2 and 3 files of given chapters, tables of contents and extra entries, FB2 texts,
// and a generated novel that exists both as an EPUB and as the same text in Markdown.
#pragma once

#include <string>
#include <vector>

namespace quire::testing {

struct ZipEntry {
  std::string name;
  std::string bytes;
  bool stored = false;  // kept as it is rather than deflated
};

// A zip archive of the entries, in their order.
std::string ZipBytes(const std::vector<ZipEntry>& entries);

struct EpubChapter {
  std::string path;  // under OEBPS/
  std::string content;
  std::string mediaType = "application/xhtml+xml";
  bool inArchive = true;  // false: named by the manifest and the spine, but missing
};

// A table-of-contents entry: its depth (1 at the top), label and target (relative to OEBPS/).
struct EpubTocEntry {
  int level = 1;
  std::string label;
  std::string target;
};

struct EpubLayout {
  int version = 3;  // 3: a navigation document (nav.xhtml), 2: an NCX only
  std::string title = "A Test Book";
  std::vector<std::string> creators = {"Ann Author"};
  std::vector<EpubChapter> chapters;  // the spine, in reading order
  std::vector<EpubTocEntry> toc;
  std::vector<ZipEntry> extra;        // further entries (META-INF/encryption.xml, style sheets)
  std::vector<std::string> spineIds;  // idrefs added to the spine that no item has
};

std::string EpubBytes(const EpubLayout& layout);

// A well-formed XHTML document with this body (and these head elements).
std::string Xhtml(const std::string& body, const std::string& head = "");

// A novel of `parts` parts of `chapters` chapters, each `paragraphs` paragraphs long, as an EPUB
// (one document per chapter, a nested table of contents: parts, then their chapters) and as the
// same text in Markdown (# title, ## parts, ### chapters).
struct Novel {
  std::string epub;
  std::string markdown;
  size_t textBytes = 0;  // the uncompressed size of the EPUB's documents
};
Novel GeneratedNovel(int parts, int chapters, int paragraphs);

// UTF-8 text as windows-1251: ASCII, Cyrillic letters, « » and — (no other character).
std::string Windows1251(const std::string& utf8);

}  // namespace quire::testing
