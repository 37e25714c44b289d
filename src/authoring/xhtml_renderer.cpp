// The blocks of a document become lines from the inside out, as Markdown's do; the sections
// anchored at elements wait for the first line made after their element begins.
#include "authoring/xhtml_renderer.h"

#include <algorithm>
#include <set>

#include "authoring/markdown_table.h"
#include "authoring/source_text.h"
#include "authoring/xml_tree.h"
#include "book/text_decoder.h"
#include "codec/unicode.h"

namespace quire::authoring {

namespace {

constexpr int kNarrowest = 20;       // the fewest columns a deeply nested block is filled to
constexpr int kDeepest = 100;        // elements nested deeper are left out
constexpr uint8_t kBullet = 0x07;    // • in code page 437
constexpr uint8_t kQuoteBar = 0xB3;  // │
constexpr std::string_view kIndent = "    ";

uint8_t EmphasisOf(Role role) {
  return role == Role::Italic ? code::kItalicOn
         : role == Role::Bold ? code::kBoldOn
                              : code::kUnderlineOn;
}

bool IsEmphasis(Role role) {
  return role == Role::Italic || role == Role::Bold || role == Role::Underline;
}

// The first line gets `first` in front, every later one `rest`; an empty line stays without
// trailing blanks, a page break as it is.
template <typename Lines>
void Prefix(Lines& lines, const std::string& first, const std::string& rest) {
  bool firstDone = false;
  for (auto& r : lines) {
    if (r.pageBreak) continue;
    std::string prefix = firstDone ? rest : first;
    firstDone = true;
    if (r.text.empty()) prefix.erase(prefix.find_last_not_of(' ') + 1);
    r.text.insert(0, prefix);
  }
}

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

// The blocks of a container, a blank line between two when separated: to the writer, or
// gathered into lines.
class XhtmlRenderer::Sequence {
 public:
  Sequence(XhtmlRenderer& renderer, bool separated, Lines* into)
      : renderer_(renderer), separated_(separated), into_(into) {}

  void Add(Lines lines) {
    if (lines.empty()) return;
    lines.front().blockStart = true;
    if (separated_ && std::exchange(any_, true)) {
      Rendered blank;
      blank.line = lines.front().line;
      Take(blank);
    }
    for (Rendered& r : lines)
      Take(r);
  }
  // An empty line of its own between the blank lines around blocks: one more blank line.
  void AddBlank(Rendered blank) {
    if (separated_ && std::exchange(any_, false)) {
      Rendered before;
      before.line = blank.line;
      Take(before);
    }
    Take(blank);
  }

 private:
  void Take(Rendered& r) {
    if (into_ == nullptr) {
      renderer_.Emit(r);
    } else {
      into_->push_back(std::move(r));
    }
  }

  XhtmlRenderer& renderer_;
  bool separated_;
  Lines* into_;
  bool any_ = false;
};

XhtmlRenderer::XhtmlRenderer(BookWriter& writer, const RenderSettings& settings,
                             const HiddenElements& hidden)
    : writer_(writer), settings_(settings), hidden_(hidden) {}

void XhtmlRenderer::Anchor(std::string id, SectionMark mark) {
  anchors_.emplace_back(std::move(id), std::move(mark));
}

void XhtmlRenderer::Render(const xmlNode* root) {
  std::set<std::string> ids;
  for (const xmlNode* n = root; n != nullptr; n = NextInOrder(n, root)) {
    if (const auto id = Attribute(n, "id")) ids.insert(*id);
    if (const auto name = Attribute(n, "name"); name && IsElement(n, "a")) ids.insert(*name);
  }
  std::erase_if(anchors_, [&](auto& anchor) {
    if (!anchor.first.empty() && ids.contains(anchor.first)) return false;
    pending_.push_back(std::move(anchor.second));
    return true;
  });
  Sequence top(*this, true, nullptr);
  TakeAnchors(root, false);
  Blocks(root, {writer_.Width(), 0, 0, false}, top);
}

void XhtmlRenderer::Emit(Rendered& r) {
  for (const SectionMark& m : r.marks)
    writer_.Heading(m.level, m.title, r.line, 1);
  if (r.blockStart || r.pageBreak) writer_.MayCut();
  if (r.pageBreak) {
    writer_.PageBreak(r.line);
  } else {
    writer_.Line(r.line, r.text);
  }
}

// Inline content between blocks makes a paragraph of its own.
void XhtmlRenderer::Blocks(const xmlNode* parent, const Context& c, Sequence& out) {
  std::vector<const xmlNode*> run;
  const auto flush = [&] {
    if (!run.empty()) out.Add(Paragraph(run, c, 0));
    run.clear();
  };
  for (const xmlNode* n = parent->children; n != nullptr; n = n->next) {
    if (writer_.Report().StoppedAtLimit()) return;
    if (FlowsInline(n)) {
      run.push_back(n);
      continue;
    }
    flush();
    if (n->type != XML_ELEMENT_NODE) continue;
    if (Hidden(n)) {
      TakeAnchors(n, true);
      continue;
    }
    TakeAnchors(n, false);
    if (!TooDeep(n, c.depth)) Element(n, c, out);
  }
  flush();
}

void XhtmlRenderer::Element(const xmlNode* node, const Context& c, Sequence& out) {
  const ElementRole role = RoleOf(node);
  const Context inner{c.width, c.depth + 1,
                      IsEmphasis(role.role) ? EmphasisOf(role.role) : c.emphasis, c.nested};
  switch (role.role) {
    case Role::Section:
      ++sectionDepth_;
      Blocks(node, inner, out);
      --sectionDepth_;
      return;
    case Role::Stanza:
      out.Add(Children(node, inner, false));
      return;
    case Role::BlankLine:
      out.AddBlank(Made("", LineAt(node)));
      return;
    case Role::Container:
    case Role::ListItem:
    case Role::Inline:
    case Role::Italic:
    case Role::Bold:
    case Role::Underline:
    case Role::Code:
    case Role::Link:
      Blocks(node, inner, out);
      return;
    default:
      out.Add(Block(node, role, inner));
  }
}

XhtmlRenderer::Lines XhtmlRenderer::Children(const xmlNode* parent, const Context& c,
                                             bool separated) {
  Lines lines;
  Sequence sequence(*this, separated, &lines);
  Blocks(parent, c, sequence);
  return lines;
}

XhtmlRenderer::Lines XhtmlRenderer::Block(const xmlNode* node, const ElementRole& role,
                                          const Context& c) {
  switch (role.role) {
    case Role::Paragraph:
      return Paragraph({node}, c, 0);
    case Role::Term:
      return Paragraph({node}, c, code::kBoldOn);
    case Role::Heading:
      return Heading(node, role.level, c);
    case Role::Title:
      return Heading(node, sectionDepth_, c);
    case Role::List:
      return List(node, role.level == 1, c);
    case Role::Quote:
      return Prefixed(node, c, writer_.Glyph(kQuoteBar) + " ");
    case Role::Indented:
      return Prefixed(node, c, std::string(kIndent));
    case Role::Preformatted:
      return Preformatted(node);
    case Role::Table:
      return Table(node, c);
    case Role::PageBreak: {
      Rendered r;
      r.pageBreak = true;
      r.line = LineAt(node);
      return {r};
    }
    default:
      return Children(node, c, true);
  }
}

// A paragraph element is given alone, with its children as the inlines.
XhtmlRenderer::Lines XhtmlRenderer::Paragraph(const std::vector<const xmlNode*>& nodes,
                                              const Context& c, uint8_t emphasis) {
  InlinePieces pieces(writer_, emphasis != 0 ? emphasis : c.emphasis);
  const bool element =
      nodes.size() == 1 && nodes[0]->type == XML_ELEMENT_NODE && !IsInline(RoleOf(nodes[0]).role);
  if (element) {
    Inlines(nodes[0], pieces, c.depth + 1);
  } else {
    for (const xmlNode* n : nodes)
      Inline(n, pieces, c.depth);
  }
  return Pieces(pieces, c.width, LineAt(nodes[0]));
}

XhtmlRenderer::Lines XhtmlRenderer::Pieces(InlinePieces& pieces, int width, int line) {
  Lines out;
  for (const std::string& piece : pieces.Finish()) {
    const std::vector<std::string> filled = writer_.Reflowed(piece, std::max(width, kNarrowest));
    if (filled.empty()) out.push_back(Made("", line));
    for (const std::string& text : filled)
      out.push_back(Made(text, line));
  }
  return out;
}

// A heading of a level in the range starts a section where it is not nested; the first of
// level 1 is the title when there is none yet.
XhtmlRenderer::Lines XhtmlRenderer::Heading(const xmlNode* node, int level, const Context& c) {
  InlinePieces pieces(writer_, code::kBoldOn);
  Inlines(node, pieces, c.depth + 1);
  const int line = LineAt(node);
  Lines out = Pieces(pieces, c.width, line);
  const std::string& title = pieces.Title();
  if (out.empty() || title.empty()) return out;
  if (level == 1 && !writer_.HasTitle()) writer_.Title(title, line, 1);
  if (!c.nested && level >= settings_.lowestSection && level <= settings_.sectionLevels)
    out.front().marks.push_back({level, title});
  return out;
}

XhtmlRenderer::Lines XhtmlRenderer::List(const xmlNode* node, bool ordered, const Context& c) {
  std::vector<const xmlNode*> items;
  for (const xmlNode* n = node->children; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (Hidden(n)) {
      TakeAnchors(n, true);
    } else {
      items.push_back(n);
    }
  }
  int number = 1;
  if (const auto start = Attribute(node, "start")) {
    const std::string digits = start->substr(0, 6);
    if (!digits.empty() &&
        std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; }))
      number = std::stoi(digits);
  }
  const size_t numberWidth = std::to_string(number + static_cast<int>(items.size()) - 1).size();
  Lines out;
  for (const xmlNode* item : items) {
    std::string marker = writer_.Glyph(kBullet) + " ";
    if (ordered) {
      marker = std::to_string(number++) + ". ";
      marker.insert(0, numberWidth + 2 - std::min(marker.size(), numberWidth + 2), ' ');
    }
    TakeAnchors(item, false);
    const int markerWidth = writer_.Columns(marker);
    const Context inner{c.width - markerWidth, c.depth + 1, c.emphasis, true};
    Lines lines = TooDeep(item, inner.depth) ? Lines() : Children(item, inner, false);
    if (lines.empty()) lines.push_back(Made("", LineAt(item)));
    Prefix(lines, marker, std::string(static_cast<size_t>(markerWidth), ' '));
    std::move(lines.begin(), lines.end(), std::back_inserter(out));
  }
  return out;
}

XhtmlRenderer::Lines XhtmlRenderer::Prefixed(const xmlNode* node, const Context& c,
                                             const std::string& prefix) {
  const int columns = writer_.Columns(prefix);
  Lines lines = Children(node, {c.width - columns, c.depth, c.emphasis, true}, true);
  Prefix(lines, prefix, prefix);
  return lines;
}

// The text of pre as it stands, line by line: a line end right after its start left out, as
// HTML leaves it out; tabs expanded; each line indented by 4.
XhtmlRenderer::Lines XhtmlRenderer::Preformatted(const xmlNode* node) {
  std::string text, buffer;
  for (const xmlNode* n = node->children; n != nullptr;) {
    const bool hidden = n->type == XML_ELEMENT_NODE && Hidden(n);
    if (IsElement(n, "br")) text.push_back('\n');
    if (!hidden) text += NodeText(n, buffer);
    n = NextInOrder(n, node, !hidden);
  }
  if (text.starts_with("\r\n")) text.erase(0, 2);
  if (text.starts_with('\n')) text.erase(0, 1);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  const int first = LineAt(node);
  Lines out;
  int i = 0;
  for (size_t start = 0; start <= text.size() && !text.empty(); ++i) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view bytes = std::string_view(text).substr(start, end - start);
    if (bytes.ends_with('\r')) bytes.remove_suffix(1);
    start = end + 1;
    const int line = settings_.placed ? first + i : 0;
    const std::u32string chars =
        ExpandTabs(DecodeUtf8(line, unicode::ComposeNfc(bytes), writer_.Report()).chars);
    const std::string stored = writer_.Bytes(chars, line, 1);
    out.push_back(Made(stored.empty() ? stored : std::string(kIndent) + stored, line));
  }
  return out;
}

// Rows of the table itself and of its head, bodies and foot (not of tables inside its cells);
// the first row is a header when it lies in the head or all its cells are th.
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
    std::vector<std::string> texts;
    bool allHeads = true;
    for (const xmlNode* cell = FirstChild(row); cell != nullptr; cell = NextSibling(cell)) {
      if (Hidden(cell) || (!IsElement(cell, "td") && !IsElement(cell, "th"))) continue;
      allHeads = allHeads && IsElement(cell, "th");
      InlinePieces pieces(writer_, 0);
      Inlines(cell, pieces, c.depth + 1);
      std::string text;
      for (const std::string& piece : pieces.Finish())
        text += (text.empty() ? "" : " ") + piece;
      texts.push_back(std::move(text));
      if (cells.empty()) {
        const std::string align = Attribute(cell, "align").value_or("");
        alignments.push_back(align == "center" ? 'c' : align == "right" ? 'r' : 0);
      }
    }
    if (cells.empty()) header = allHeads || IsElement(row->parent, "thead");
    if (!texts.empty()) cells.push_back(std::move(texts));
  }
  size_t columns = 0;
  for (auto& row : cells)
    columns = std::max(columns, row.size());
  for (auto& row : cells)
    row.resize(columns);
  alignments.resize(columns, 0);
  if (columns == 0) return out;
  for (std::string& text : DrawGrid(cells, alignments, header, c.width, writer_, LineAt(node)))
    out.push_back(Made(std::move(text), LineAt(node)));
  return out;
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
