// The blocks of a document become lines from the inside out, as Markdown's do; the sections
// anchored at elements wait for the first line made after their element begins.
#include "authoring/xhtml_renderer.h"

#include <algorithm>
#include <set>

#include "authoring/source_text.h"
#include "authoring/xml_tree.h"
#include "book/text_decoder.h"
#include "codec/unicode.h"

namespace quire::authoring {

namespace {

constexpr int kNarrowest = 20;       // the fewest columns a deeply nested block is filled to
constexpr uint8_t kBullet = 0x07;    // • in code page 437
constexpr uint8_t kQuoteBar = 0xB3;  // │
constexpr std::string_view kIndent = "    ";

// The first line gets `first` in front, every later one `rest`; an empty line stays without
// trailing blanks, a page break as it is.
template <typename Lines>
void Prefix(Lines& lines, const std::string& first, const std::string& rest) {
  // A page break neither takes a prefix nor uses up `first`, so a list item that opens with a page
  // break shows its marker on the line after it.
  bool firstDone = false;
  for (auto& r : lines) {
    if (r.pageBreak) continue;
    std::string prefix = firstDone ? rest : first;
    firstDone = true;
    // A prefix of blanks alone is erased whole, since npos + 1 is 0; "│ " in front of an empty
    // line becomes "│".
    if (r.text.empty()) prefix.erase(prefix.find_last_not_of(' ') + 1);
    r.text.insert(0, prefix);
  }
}

}  // namespace

// The blocks of a container, a blank line between two when separated: to the writer, or
// gathered into lines.
class XhtmlRenderer::Sequence {
 public:
  Sequence(XhtmlRenderer& renderer, bool separated, Lines* into)
      : renderer_(renderer), separated_(separated), into_(into) {}

  // Adds the lines of one finished block. The separating blank goes out before them and is not a
  // blockStart itself, so a cut falls between the blank and the block. It carries no marks either:
  // a section starts at the text, not at the gap.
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
    // Clearing any_ keeps the next Add from putting in its own separator. A, an empty line, B thus
    // gives A, "", "", B; at the start of the sequence only the empty line itself is added.
    if (separated_ && std::exchange(any_, false)) {
      Rendered before;
      before.line = blank.line;
      Take(before);
    }
    Take(blank);
  }

 private:
  // When gathering, the line is moved from, so callers hand over lines they no longer need.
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
  // True once a block was added with no empty line after it: the next block then needs a
  // separator.
  bool any_ = false;
};

XhtmlRenderer::XhtmlRenderer(BookWriter& writer, const RenderSettings& settings,
                             const HiddenElements& hidden)
    : writer_(writer), settings_(settings), hidden_(hidden) {}

void XhtmlRenderer::Anchor(std::string id, SectionMark mark) {
  anchors_.emplace_back(std::move(id), std::move(mark));
}

void XhtmlRenderer::Render(const xmlNode* root) {
  // The ids are gathered in a pass of their own, because whether an anchor has an element must be
  // known before the first line is made.
  std::set<std::string> ids;
  for (const xmlNode* n = root; n != nullptr; n = NextInOrder(n, root)) {
    if (const auto id = Attribute(n, "id")) ids.insert(*id);
    if (const auto name = Attribute(n, "name"); name && IsElement(n, "a")) ids.insert(*name);
  }
  std::erase_if(anchors_, [&](auto& anchor) {
    if (!anchor.first.empty() && ids.contains(anchor.first)) return false;
    // These sections wait from the outset and so start at the first line of the document.
    pending_.push_back(std::move(anchor.second));
    return true;
  });
  Sequence top(*this, true, nullptr);
  // Blocks looks at the children of `root`, never at `root` itself, so its own anchors are taken
  // here.
  TakeAnchors(root, false);
  Blocks(root, {writer_.Width(), 0, 0, false}, top);
}

void XhtmlRenderer::Emit(Rendered& r) {
  // The sections of a line reach the writer before the line, and MayCut comes between the two.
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
  // Neighbouring inline nodes waiting to become one paragraph: in "some <b>bold</b><p>next</p>"
  // the text and the b are flushed together when the p is met.
  std::vector<const xmlNode*> run;
  const auto flush = [&] {
    if (!run.empty()) out.Add(Paragraph(run, c, 0));
    run.clear();
  };
  for (const xmlNode* n = parent->children; n != nullptr; n = n->next) {
    // Tested at each node and at each level of nesting, so the whole recursion unwinds soon after
    // the limit; an unflushed run is dropped.
    if (writer_.Report().StoppedAtLimit()) return;
    if (FlowsInline(n)) {
      run.push_back(n);
      continue;
    }
    flush();
    if (n->type != XML_ELEMENT_NODE) continue;
    if (Hidden(n)) {
      // Nothing below a hidden element is visited later, so the anchors inside it are taken now
      // and pass to the next line made.
      TakeAnchors(n, true);
      continue;
    }
    TakeAnchors(n, false);
    if (!TooDeep(n, c.depth)) Element(n, c, out);
  }
  flush();
}

// Roles that only group pass `out` on, so their children join the surrounding sequence and nested
// containers add no blank lines of their own. The other roles are gathered into lines first and
// added as one block.
void XhtmlRenderer::Element(const xmlNode* node, const Context& c, Sequence& out) {
  const ElementRole role = RoleOf(node);
  const Context inner{c.width, c.depth + 1,
                      IsEmphasis(role.role) ? EmphasisOf(role.role) : c.emphasis, c.nested};
  switch (role.role) {
    case Role::Section:
      // The depth is the level of a Title met inside: one in a section within a section gets level
      // 2.
      ++sectionDepth_;
      Blocks(node, inner, out);
      --sectionDepth_;
      return;
    case Role::Stanza:
      // The lines of a stanza follow each other without blanks, while the stanza as a whole is set
      // apart like any block.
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
      // An inline element comes here when it does not flow inline; its emphasis reaches the
      // paragraphs inside through `inner`.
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
      // Outside any section the level is 0, below the default lowestSection of 1, so such a title
      // is bold but starts no section.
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
  // A lone inline element must go through Inline below: taking just its children would lose what
  // the element itself adds, such as its emphasis.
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
    // Each list or quote takes columns from the width, which may fall to nothing or below; with 8
    // left, the text is filled to 20 and runs wider than its room.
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
  // Nesting plays no part here: a heading in a quote can still give the book its title, though it
  // starts no section.
  if (level == 1 && !writer_.HasTitle()) writer_.Title(title, line, 1);
  if (!c.nested && level >= settings_.lowestSection && level <= settings_.sectionLevels)
    out.front().marks.push_back({level, title});
  return out;
}

XhtmlRenderer::Lines XhtmlRenderer::List(const xmlNode* node, bool ordered, const Context& c) {
  // The items are collected before any is made, because the width of the highest number decides
  // the padding of the first. Hidden items get no number.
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
    // Six digits fit an int, so stoi cannot overflow; the check for empty is needed because all_of
    // accepts an empty string and stoi throws on it. A sign or a letter leaves the number at 1.
    const std::string digits = start->substr(0, 6);
    if (!digits.empty() &&
        std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; }))
      number = std::stoi(digits);
  }
  // Three items from 9 end at 11, so the width is 2 and the markers are " 9. ", "10. " and "11. ",
  // their texts aligned.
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
    // An item without lines, or one too deep, still shows its marker.
    if (lines.empty()) lines.push_back(Made("", LineAt(item)));
    Prefix(lines, marker, std::string(static_cast<size_t>(markerWidth), ' '));
    std::move(lines.begin(), lines.end(), std::back_inserter(out));
  }
  return out;
}

XhtmlRenderer::Lines XhtmlRenderer::Prefixed(const xmlNode* node, const Context& c,
                                             const std::string& prefix) {
  const int columns = writer_.Columns(prefix);
  // The depth stays as it is, since Element has already raised it for this node. An indent of 4
  // leaves 76 of 80 columns.
  Lines lines = Children(node, {c.width - columns, c.depth, c.emphasis, true}, true);
  Prefix(lines, prefix, prefix);
  return lines;
}

// The text of pre as it stands, line by line: a line end right after its start left out, as
// HTML leaves it out; tabs expanded; each line indented by 4.
XhtmlRenderer::Lines XhtmlRenderer::Preformatted(const xmlNode* node) {
  // `buffer` backs the view that NodeText returns for an entity, so each text is appended before
  // the next call.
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
  // "a\n\nb" has size 4: the starts 0, 2 and 3 give "a", "" and "b", then start is 5 and the loop
  // ends. Lines are not reflowed, so a long one keeps its length.
  for (size_t start = 0; start <= text.size() && !text.empty(); ++i) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view bytes = std::string_view(text).substr(start, end - start);
    if (bytes.ends_with('\r')) bytes.remove_suffix(1);
    start = end + 1;
    const int line = settings_.placed ? first + i : 0;
    // Tabs are expanded before the indent is added, so their stops count from the start of the
    // source line.
    const std::u32string chars =
        ExpandTabs(DecodeUtf8(line, unicode::ComposeNfc(bytes), writer_.Report()).chars);
    const std::string stored = writer_.Bytes(chars, line, 1);
    out.push_back(Made(stored.empty() ? stored : std::string(kIndent) + stored, line));
  }
  return out;
}

}  // namespace quire::authoring
