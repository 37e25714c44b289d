/*
 * Reads a book's table of contents, from a navigation document or from an NCX file, into one flat
 * list of labels, places and levels. Both readers walk their nested items through Contents, which
 * records each item before those under it. Entries relies on that order to fill in missing places,
 * and is called once, last, because it moves the list out.
 */
#include "authoring/epub_contents.h"

#include "authoring/epub_package.h"
#include "authoring/xml_tree.h"

namespace quire::authoring {

namespace {

// This also bounds the recursion of both walks: top items are level 1, and a call for level 101
// returns at once.
constexpr int kDeepest = 100;  // lists nested deeper are left out

class Contents {
 public:
  explicit Contents(const std::string& path) : path_(path) {}

  // A nav's list: each item's label (a link or a span) and the list under it.
  void NavList(const xmlNode* list, int level) {
    if (level > kDeepest) return;
    for (const xmlNode* item = FirstChild(list, "li"); item; item = NextSibling(item, "li")) {
      const xmlNode* label = FirstChild(item, "a");
      if (label == nullptr) label = FirstChild(item, "span");
      Add(level, label != nullptr ? CollapsedText(label) : "", Attribute(label, "href"));
      if (const xmlNode* sub = FirstChild(item, "ol")) NavList(sub, level + 1);
    }
  }

  void NavPoints(const xmlNode* parent, int level) {
    if (level > kDeepest) return;
    for (const xmlNode* point = FirstChild(parent, "navPoint"); point;
         point = NextSibling(point, "navPoint")) {
      const xmlNode* text = FirstChild(FirstChild(point, "navLabel"), "text");
      Add(level, text != nullptr ? CollapsedText(text) : "",
          Attribute(FirstChild(point, "content"), "src"));
      NavPoints(point, level + 1);
    }
  }

  // Entries without a place take the first place named after them at a deeper level; those
  // without a label or a place are left out.
  std::vector<TocEntry> Entries() {
    for (size_t i = 0; i < entries_.size(); ++i) {
      // The scan stops at the first entry that is no deeper, so a place never comes from a
      // sibling's part. A level 1 heading without a link, followed by a level 2 entry at
      // `ch1.xhtml`, opens `ch1.xhtml`.
      for (size_t j = i + 1;
           entries_[i].path.empty() && j < entries_.size() && entries_[j].level > entries_[i].level;
           ++j) {
        entries_[i].path = entries_[j].path;
        entries_[i].fragment = entries_[j].fragment;
      }
    }
    // Erasing comes after the filling, so an entry without a label can still lend its place to the
    // one above it.
    std::erase_if(entries_, [](const TocEntry& e) { return e.path.empty() || e.label.empty(); });
    return std::move(entries_);
  }

 private:
  void Add(int level, std::string label, const std::optional<std::string>& href) {
    TocEntry entry{level, std::move(label), {}, {}};
    if (href && !href->empty()) {
      const EpubTarget target = ResolveTarget(path_, *href);
      entry.path = target.path;
      entry.fragment = target.fragment;
    }
    entries_.push_back(std::move(entry));
  }

  // A reference, so the caller's string has to outlive this object.
  const std::string& path_;
  std::vector<TocEntry> entries_;
};

bool IsTocNav(const xmlNode* nav) {
  const std::string type = Attribute(nav, "type").value_or("");
  // The type may list several values, so `toc` is looked for within it; the role has to match as a
  // whole.
  return type.find("toc") != std::string::npos || Attribute(nav, "role") == "doc-toc";
}

}  // namespace

std::vector<TocEntry> ReadNav(std::string_view xhtml, const std::string& path) {
  XmlDoc doc = ParseXml(xhtml);
  // A document that does not parse as XML gets a second try as HTML.
  if (!doc) doc = ParseHtml(xhtml);
  xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  Contents contents(path);
  for (const xmlNode* n = root; n != nullptr; n = NextInOrder(n, root)) {
    if (!IsElement(n, "nav") || !IsTocNav(n)) continue;
    if (const xmlNode* list = FindElement(n, "ol")) contents.NavList(list, 1);
    // Only the first matching nav is read, even when it holds no list.
    break;
  }
  return contents.Entries();
}

std::vector<TocEntry> ReadNcx(std::string_view xml, const std::string& path) {
  const XmlDoc doc = ParseXml(xml, true);
  xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  Contents contents(path);
  if (const xmlNode* map = root ? FindElement(root, "navMap") : nullptr) contents.NavPoints(map, 1);
  return contents.Entries();
}

}  // namespace quire::authoring
