// What each element of a document's vocabulary is to a book: XHTML (and HTML) for EPUB content
// and web pages, FictionBook for FB2. An element that a vocabulary does not name shows its
// content inline.
#pragma once

#include <cstdint>
#include <string_view>

#include "codec/line_codes.h"

namespace quire::authoring {

enum class Vocabulary { Xhtml, Fb2 };

enum class Role {
  Inline,        // its content inline, as it is (span, and every unknown element)
  Hidden,        // never shown (script, style, head, FB2's description and binaries)
  Container,     // its blocks one after another (div, body, section)
  Section,       // a container whose title is a heading one level deeper (FB2 section)
  Stanza,        // a container whose blocks follow without blank lines (FB2 stanza)
  Paragraph,     // reflowed (p, FB2 v)
  Term,          // reflowed, in bold (dt, FB2 subtitle)
  Heading,       // a heading of `level` (h1 to h6)
  Title,         // a heading at its section's level (FB2 title)
  List,          // its items with bullets, or numbers when `level` is 1
  ListItem,      //
  Quote,         // its blocks after a bar (blockquote, FB2 cite)
  Indented,      // its blocks indented (dd, FB2 epigraph, poem and annotation)
  Preformatted,  // its lines kept as they are (pre)
  Table,         // drawn with box characters
  PageBreak,     // hr
  BlankLine,     // FB2 empty-line
  LineBreak,     // br
  Italic,        //
  Bold,          //
  Underline,     //
  Code,          // its text as it is
  Link,          // its text, and its target where that lies outside the book
  Image,         // its alternative text in brackets
};

struct ElementRole {
  Role role = Role::Inline;
  int level = 0;
};

ElementRole RoleOf(Vocabulary vocabulary, std::string_view name);

// True for the roles whose content flows within a paragraph.
bool IsInline(Role role);

inline bool IsEmphasis(Role role) {
  return role == Role::Italic || role == Role::Bold || role == Role::Underline;
}

// The code that turns an emphasis role's emphasis on.
inline uint8_t EmphasisOf(Role role) {
  return role == Role::Italic ? code::kItalicOn
         : role == Role::Bold ? code::kBoldOn
                              : code::kUnderlineOn;
}

}  // namespace quire::authoring
