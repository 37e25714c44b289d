// The inline content of XhtmlRenderer's blocks, its tables, and what it asks of each element:
// its role, whether it is hidden, the sections anchored at it.
#include <algorithm>

#include "authoring/markdown_table.h"
#include "authoring/xhtml_renderer.h"
#include "authoring/xml_tree.h"

namespace quire::authoring {

namespace {

// True for a target with a scheme ("https:", "mailto:"): outside any book.
bool HasScheme(const std::string& target) {
  const size_t colon = target.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  return std::all_of(target.begin(), target.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
                     });
}

}  // namespace

// Rows of the table itself and of its head, bodies and foot (not of tables inside its cells);
// the first row is a header when it lies in the head or all its cells are th. A caption's lines
// come first.
XhtmlRenderer::Lines XhtmlRenderer::Table(const xmlNode* node, const Context& c) {
  std::vector<const xmlNode*> rows;
  Lines out;
  for (const xmlNode* n = FirstChild(node); n != nullptr; n = NextSibling(n)) {
    if (Hidden(n)) continue;
    if (IsElement(n, "caption")) {
      Lines caption = Paragraph({n}, c, 0);
      std::move(caption.begin(), caption.end(), std::back_inserter(out));
    }
    if (IsElement(n, "tr")) rows.push_back(n);
    if (!IsElement(n, "thead") && !IsElement(n, "tbody") && !IsElement(n, "tfoot")) continue;
    for (const xmlNode* r = FirstChild(n, "tr"); r != nullptr; r = NextSibling(r, "tr"))
      if (!Hidden(r)) rows.push_back(r);
  }
  std::vector<std::vector<std::string>> cells;
  std::vector<uint8_t> alignments;
  bool header = false;
  for (const xmlNode* row : rows) {
    bool allHeads = true;
    std::vector<std::string> texts =
        Cells(row, c.depth, allHeads, cells.empty() ? &alignments : nullptr);
    if (cells.empty()) header = allHeads || IsElement(row->parent, "thead");
    if (!texts.empty()) cells.push_back(std::move(texts));
  }
  size_t columns = 0;
  for (auto& row : cells)
    columns = std::max(columns, row.size());
  if (columns == 0) return out;
  for (auto& row : cells)
    row.resize(columns);
  alignments.resize(columns, 0);
  for (std::string& text : DrawGrid(cells, alignments, header, c.width, writer_, LineAt(node)))
    out.push_back(Made(std::move(text), LineAt(node)));
  return out;
}

// The stored text of each cell of a row, its pieces joined by blanks; whether every cell is a
// th; and, when asked, the alignment of each cell ('c', 'r' or 0).
std::vector<std::string> XhtmlRenderer::Cells(const xmlNode* row, int depth, bool& allHeads,
                                              std::vector<uint8_t>* alignments) {
  std::vector<std::string> texts;
  for (const xmlNode* cell = FirstChild(row); cell != nullptr; cell = NextSibling(cell)) {
    if (Hidden(cell) || (!IsElement(cell, "td") && !IsElement(cell, "th"))) continue;
    allHeads = allHeads && IsElement(cell, "th");
    InlinePieces pieces(writer_, 0);
    Inlines(cell, pieces, depth + 1);
    std::string text;
    for (const std::string& piece : pieces.Finish())
      text += (text.empty() ? "" : " ") + piece;
    texts.push_back(std::move(text));
    if (alignments != nullptr) {
      const std::string align = Attribute(cell, "align").value_or("");
      alignments->push_back(align == "center" ? 'c' : align == "right" ? 'r' : 0);
    }
  }
  return texts;
}

void XhtmlRenderer::Inlines(const xmlNode* parent, InlinePieces& out, int depth) {
  for (const xmlNode* n = parent->children; n != nullptr; n = n->next)
    Inline(n, out, depth);
}

void XhtmlRenderer::Inline(const xmlNode* node, InlinePieces& out, int depth) {
  if (node->type != XML_ELEMENT_NODE) {
    std::string buffer;
    out.Text(NodeText(node, buffer), LineAt(node));
    return;
  }
  if (Hidden(node)) {
    TakeAnchors(node, true);
    return;
  }
  TakeAnchors(node, false);
  if (TooDeep(node, depth)) return;
  const Role role = RoleOf(node).role;
  if (IsEmphasis(role)) {
    out.Open(EmphasisOf(role));
    Inlines(node, out, depth + 1);
    out.Close();
  } else if (role == Role::LineBreak) {
    out.Break();
  } else if (role == Role::Image) {
    const std::string alt = Attribute(node, "alt").value_or(Attribute(node, "title").value_or(""));
    if (alt.find_first_not_of(" \t\r\n") != std::string::npos) out.Bracketed(alt, LineAt(node));
  } else if (role == Role::Link) {
    Link(node, out, depth);
  } else if (IsInline(role)) {
    Inlines(node, out, depth + 1);
  } else {
    out.EndLine();
    Inlines(node, out, depth + 1);
    out.EndLine();
  }
}

// A note reference keeps its mark, in brackets; a target outside the book follows the text
// unless the text is the target.
void XhtmlRenderer::Link(const xmlNode* node, InlinePieces& out, int depth) {
  const std::string target = Attribute(node, "href").value_or("");
  const InlinePieces::Place start = out.Start();
  Inlines(node, out, depth + 1);
  const std::string shown = out.Since(start);
  if (target.empty() || shown.empty()) return;
  const bool inside = target.starts_with('#') ||
                      (settings_.bookLinks && !HasScheme(target) && !target.starts_with("//"));
  if (inside) {
    if (IsNoteReference(node) && !shown.starts_with('[')) out.Enclose(start);
    return;
  }
  if (shown != target && "mailto:" + shown != target) out.Target(target, LineAt(node));
}

// Marked as one (EPUB's noteref, FB2's note), or a link in a superscript or around one.
bool XhtmlRenderer::IsNoteReference(const xmlNode* link) const {
  const std::string type = Attribute(link, "type").value_or("");
  if (type.find("noteref") != std::string::npos || type == "note") return true;
  if (Attribute(link, "role").value_or("") == "doc-noteref") return true;
  return IsElement(link->parent, "sup") || FirstChild(link, "sup") != nullptr;
}

// Text, and inline elements that hold no block; an inline element around blocks (an <a> around
// a heading, an <i> around paragraphs) is a container of its blocks.
bool XhtmlRenderer::FlowsInline(const xmlNode* node) const {
  if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE ||
      node->type == XML_ENTITY_REF_NODE) {
    return true;
  }
  if (node->type != XML_ELEMENT_NODE || !IsInline(RoleOf(node).role)) return false;
  for (const xmlNode* n = node->children; n != nullptr;) {
    const bool element = n->type == XML_ELEMENT_NODE;
    if (element && !Hidden(n) && !IsInline(RoleOf(n).role)) return false;
    n = NextInOrder(n, node, !element || !Hidden(n));
  }
  return true;
}

ElementRole XhtmlRenderer::RoleOf(const xmlNode* node) const {
  return authoring::RoleOf(settings_.vocabulary, NameOf(node));
}

bool XhtmlRenderer::Hidden(const xmlNode* node) const {
  return RoleOf(node).role == Role::Hidden || hidden_.Hides(node);
}

bool XhtmlRenderer::TooDeep(const xmlNode* node, int depth) {
  if (depth <= kDeepest) return false;
  if (!std::exchange(warnedDeep_, true)) {
    writer_.Warn(LineAt(node), 1, "elements nested more than 100 deep are left out");
  }
  return true;
}

int XhtmlRenderer::LineAt(const xmlNode* node) const {
  return settings_.placed ? LineOf(node) : 0;
}

// The sections anchored at the element, or `within` it too (an element left out).
void XhtmlRenderer::TakeAnchors(const xmlNode* node, bool within) {
  if (anchors_.empty()) return;
  for (const xmlNode* n = node; n != nullptr; n = within ? NextInOrder(n, node) : nullptr) {
    std::optional<std::string> id = Attribute(n, "id");
    if (!id && IsElement(n, "a")) id = Attribute(n, "name");
    if (!id) continue;
    std::erase_if(anchors_, [&](auto& anchor) {
      if (anchor.first != *id) return false;
      pending_.push_back(std::move(anchor.second));
      return true;
    });
  }
}

XhtmlRenderer::Rendered XhtmlRenderer::Made(std::string text, int line) {
  Rendered r;
  r.text = std::move(text);
  r.line = line;
  r.marks = std::move(pending_);
  pending_.clear();
  return r;
}

}  // namespace quire::authoring
