// An EPUB's table of contents: the EPUB 3 navigation document's "toc" nav, else the EPUB 2 NCX's
// navMap. Each entry has its level (1 at the top, one more for each list or navPoint it is nested
// in), its label and the place it names; an entry that names none (a heading of a group) takes the
// place of the first entry under it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quire::authoring {

struct TocEntry {
  int level = 1;
  std::string label;  // UTF-8, its blanks collapsed
  std::string path;   // the entry of the archive
  std::string fragment;
};

// The entries of a navigation document read from the entry `path`; none without a "toc" nav.
std::vector<TocEntry> ReadNav(std::string_view xhtml, const std::string& path);

// The entries of an NCX read from the entry `path`.
std::vector<TocEntry> ReadNcx(std::string_view xml, const std::string& path);

}  // namespace quire::authoring
