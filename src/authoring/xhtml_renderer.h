// A marked-up document (an EPUB's XHTML, a web page, an FB2) as the lines of a book, made as
// Markdown's are: blocks render from the inside out, each to its lines at the width left to it,
// and a block quote, an indented block or a list item puts its marker in front of the lines of its
// children. Paragraphs are reflowed, a blank line between blocks; headings are bold; em and i are
// italic, strong and b bold, u underline; list items get bullets (•) or their numbers; a block
// quote stands after a bar (│), an epigraph, a poem and a definition indented by 4; pre keeps its
// lines, indented by 4; a table is drawn with box characters; hr is a page break; an image is its
// alternative text in brackets; a link is its text, followed by its target in brackets where that
// lies outside the book; a note reference keeps its mark, in brackets. Scripts, styles and what
// CSS hides (css_hiding.h) are never shown, and nothing is fetched.
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "authoring/book_writer.h"
#include "authoring/css_hiding.h"
#include "authoring/element_roles.h"
#include "authoring/inline_pieces.h"

namespace quire::authoring {

// A section of the menu, with its title as stored bytes.
struct SectionMark {
  int level = 1;
  std::string title;
};

struct RenderSettings {
  Vocabulary vocabulary = Vocabulary::Xhtml;
  // Messages name the lines of the document; else (an EPUB's many documents) the whole source.
  bool placed = true;
  // A relative link target lies inside the book (an EPUB); else only a target "#...".
  bool bookLinks = false;
  // Headings of levels lowestSection to sectionLevels, outside lists, quotes and tables, start
  // sections; 0: none do.
  int lowestSection = 1;
  int sectionLevels = 0;
};

class XhtmlRenderer {
 public:
  XhtmlRenderer(BookWriter& writer, const RenderSettings& settings, const HiddenElements& hidden);

  // A section that starts at the element of this id, or at the document's start for an empty id
  // or one that no element has.
  void Anchor(std::string id, SectionMark mark);
  // Gives the blocks of `root` to the writer, each line as soon as its block is made.
  void Render(const xmlNode* root);
  // The sections anchored where no line followed, for the next document.
  std::vector<SectionMark> Unplaced() { return std::move(pending_); }

 private:
  static constexpr int kDeepest = 100;  // elements nested deeper are left out
  struct Rendered {
    bool pageBreak = false;
    bool blockStart = false;  // the first line of a block: a volume may begin with it
    std::string text;
    int line = 0;
    std::vector<SectionMark> marks;  // the sections that start at this line
  };
  using Lines = std::vector<Rendered>;
  // Where a block is made: its width, how deep it lies, the emphasis of an element around it, and
  // whether it lies inside a list, a quote or an indented block.
  struct Context {
    int width;
    int depth;
    uint8_t emphasis;
    bool nested;
  };
  class Sequence;

  // Blocks.
  void Blocks(const xmlNode* parent, const Context& c, Sequence& out);
  void Element(const xmlNode* node, const Context& c, Sequence& out);
  Lines Children(const xmlNode* parent, const Context& c, bool separated);
  Lines Block(const xmlNode* node, const ElementRole& role, const Context& c);
  Lines Paragraph(const std::vector<const xmlNode*>& nodes, const Context& c, uint8_t emphasis);
  Lines Heading(const xmlNode* node, int level, const Context& c);
  Lines Pieces(InlinePieces& pieces, int width, int line);
  Lines List(const xmlNode* node, bool ordered, const Context& c);
  Lines Prefixed(const xmlNode* node, const Context& c, const std::string& prefix);
  Lines Preformatted(const xmlNode* node);
  Lines Table(const xmlNode* node, const Context& c);
  std::vector<std::string> Cells(const xmlNode* row, int depth, bool& allHeads,
                                 std::vector<uint8_t>* alignments);
  void Emit(Rendered& r);

  // Inlines.
  void Inlines(const xmlNode* parent, InlinePieces& out, int depth);
  void Inline(const xmlNode* node, InlinePieces& out, int depth);
  void Link(const xmlNode* node, InlinePieces& out, int depth);
  bool IsNoteReference(const xmlNode* link) const;
  bool FlowsInline(const xmlNode* node) const;

  // Elements.
  ElementRole RoleOf(const xmlNode* node) const;
  bool Hidden(const xmlNode* node) const;
  bool TooDeep(const xmlNode* node, int depth);
  int LineAt(const xmlNode* node) const;
  void TakeAnchors(const xmlNode* node, bool within);
  Rendered Made(std::string text, int line);

  BookWriter& writer_;
  const RenderSettings& settings_;
  const HiddenElements& hidden_;
  std::vector<std::pair<std::string, SectionMark>> anchors_;  // in the order given
  std::vector<SectionMark> pending_;  // the sections that start at the next line made
  int sectionDepth_ = 0;              // FB2: the sections around the element being made
  bool warnedDeep_ = false;
};

}  // namespace quire::authoring
