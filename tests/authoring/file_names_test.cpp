// What the name of a file tells: the kind of source its extension names, the name of the book,
// and the name a shelf lists it by.
#include <gtest/gtest.h>

#include <string>

#include "authoring/authoring.h"
#include "authoring/shelf.h"

namespace quire::authoring {
namespace {

TEST(FileNames, OneTableOfKindsByExtension) {
  struct Case {
    const char* path;
    std::optional<SourceKind> kind;
  };
  for (const Case& c :
       {Case{"a.qb", SourceKind::Book}, Case{"a.QB", SourceKind::Book},
        Case{"a.md", SourceKind::Markdown}, Case{"a.Markdown", SourceKind::Markdown},
        Case{"a.txt", SourceKind::Text}, Case{"dir.md/a", std::nullopt}, Case{".md", std::nullopt},
        Case{"a.doc", std::nullopt}, Case{"a.md.bak", std::nullopt}}) {
    EXPECT_EQ(KindOfExtension(c.path), c.kind) << c.path;
  }
}

TEST(FileNames, TheSourceNameIsTheFileNameWithoutItsExtension) {
  EXPECT_EQ(SourceName("dir.d/notes.tar.md"), "notes.tar");
  EXPECT_EQ(SourceName("dir.d/notes"), "notes");
  EXPECT_EQ(SourceName(".hidden"), ".hidden");
  EXPECT_EQ(SourceName("-"), "") << "standard input";
}

TEST(FileNames, AShelfNameIsTheBaseNameInCodePage437) {
  struct Case {
    std::string path, name;
  };
  for (const Case& c : {
           Case{"dir/caf\xC3\xA9.qb", "caf\x82.qb"}, Case{"box \xE2\x94\x80.md", "box \xC4.md"},
           Case{"euro \xE2\x82\xAC.txt", "euro ?.txt"},       // no form in code page 437
           Case{"latin1 caf\xE9.txt", "latin1 caf?.txt"},     // not UTF-8
           Case{"tab\there", "tab?here"},                     // a control character
           Case{std::string(50, 'x'), std::string(40, 'x')},  // cut to the name's slot
       }) {
    EXPECT_EQ(ShelfName(c.path), c.name) << c.path;
  }
  EXPECT_EQ(ShelfName(std::string(39, 'x') + "\xC3\xA9" + "z"), std::string(39, 'x') + "\x82")
      << "cut by the characters kept, not by the bytes of the file's name";
}

}  // namespace
}  // namespace quire::authoring
