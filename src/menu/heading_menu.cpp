// The menu of the heading tree: the entries of each level, their groups and their titles.
#include "menu/heading_menu.h"

#include <algorithm>

#include "codec/unicode.h"
#include "viewer/viewer_context.h"

namespace quire {
namespace {

// Code page 437 has no en dash; a group's title there takes its stand-in, as the generator writes
// one.
constexpr std::string_view kGroupDash = " \u2013 ", kCp437GroupDash = " - ";
constexpr int kDashColumns = 3;

int Columns(std::string_view text, bool utf8) {
  if (!utf8) return static_cast<int>(text.size());
  return unicode::TextWidth(text, unicode::AmbiguousWidth::kNarrow);
}

// The start of the text that takes at most `columns`, without blanks at its end.
std::string Cut(const std::string& text, int columns, bool utf8) {
  const size_t kept =
      utf8 ? unicode::WholeClusters(text, text.size(), columns, unicode::AmbiguousWidth::kNarrow)
           : std::min(text.size(), static_cast<size_t>(columns));
  std::string cut = text.substr(0, kept);
  cut.erase(cut.find_last_not_of(' ') + 1);
  return cut;
}

}  // namespace

int ListTitleWidth(int count) {
  return PickColumns(count) == 3 ? kThreeColumnTitleWidth : kTitleWidth;
}

PickItems MenuItems(const std::vector<std::string>& titles, bool subMenu, bool utf8) {
  const int limit = ListTitleWidth(static_cast<int>(titles.size()));
  PickItems items{{}, 0, subMenu};
  for (const std::string& title : titles) {
    items.titles.push_back(Cut(title, limit, utf8));
    items.width = std::max(items.width, Columns(items.titles.back(), utf8));
  }
  for (std::string& title : items.titles)
    title.append(static_cast<size_t>(items.width - Columns(title, utf8)), ' ');
  return items;
}

std::string GroupTitle(const std::string& first, const std::string& last, int width, bool utf8) {
  const int room = width - kDashColumns;
  const int firstColumns = Columns(first, utf8), lastColumns = Columns(last, utf8);
  int forLast = std::min(lastColumns, room / 2);
  const int forFirst = std::min(firstColumns, room - forLast);
  forLast = std::min(lastColumns, room - forFirst);
  return Cut(first, forFirst, utf8) + std::string(utf8 ? kGroupDash : kCp437GroupDash) +
         Cut(last, forLast, utf8);
}

std::optional<int> HeadingMenu::Choose(const MenuColours& colours) {
  return ChooseFrom(colours, TopNodes(), false, topSelected_);
}

// A sub-menu that the reader leaves shows the list above it again, on the entry that opened it.
std::optional<int> HeadingMenu::ChooseFrom(const MenuColours& colours,
                                           const std::vector<Node>& nodes, bool subMenu,
                                           int& selected) {
  const std::vector<Entry> entries = Entries(nodes);
  std::vector<std::string> titles;
  for (const Entry& entry : entries)
    titles.push_back(entry.title);
  const PickItems items = MenuItems(titles, subMenu, core_.document.IsUtf8());
  for (;;) {
    core_.screen.output.FillRect(1, 1, kScreenColumns, core_.ScreenRows(), colours.fg, colours.bg,
                                 ' ');
    pickList_.RunPickList(colours, items, selected);
    if (core_.screen.keyboard.PromptKey == kEsc) return std::nullopt;
    const Entry& entry = entries[static_cast<size_t>(selected - 1)];
    if (entry.below.empty()) return entry.section;
    int below = 1;
    if (std::optional<int> chosen = ChooseFrom(colours, entry.below, true, below)) return chosen;
  }
}

std::vector<HeadingMenu::Entry> HeadingMenu::Entries(const std::vector<Node>& nodes) const {
  if (std::ssize(nodes) > kMostPickItems) return Groups(nodes);
  const HeadingTree& tree = core_.document.SectionTree();
  std::vector<Entry> entries;
  for (const Node& node : nodes) {
    Entry entry{Title(node.section), node.section, {}};
    if (node.opens && !tree.Below(node.section).empty()) {
      entry.section = 0;
      entry.below.push_back({node.section, false});
      for (const int under : tree.Below(node.section))
        entry.below.push_back({under, true});
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// As few groups as hold the nodes (no more than a list shows), their sizes apart by one at most.
std::vector<HeadingMenu::Entry> HeadingMenu::Groups(const std::vector<Node>& nodes) const {
  const size_t count = std::min<size_t>((nodes.size() + kMostPickItems - 1) / kMostPickItems,
                                        static_cast<size_t>(kMostPickItems));
  const int width = ListTitleWidth(static_cast<int>(count));
  const bool utf8 = core_.document.IsUtf8();
  std::vector<Entry> groups;
  size_t first = 0;
  for (size_t g = 0; g < count; ++g) {
    const size_t size = nodes.size() / count + (g < nodes.size() % count ? 1 : 0);
    const auto from = nodes.begin() + static_cast<std::ptrdiff_t>(first);
    std::vector<Node> members(from, from + static_cast<std::ptrdiff_t>(size));
    std::string title =
        GroupTitle(Title(members.front().section), Title(members.back().section), width, utf8);
    groups.push_back({std::move(title), 0, std::move(members)});
    first += size;
  }
  return groups;
}

// The top of the tree; every section, when the document has no tree.
std::vector<HeadingMenu::Node> HeadingMenu::TopNodes() const {
  const HeadingTree& tree = core_.document.SectionTree();
  std::vector<Node> nodes;
  if (tree.Empty()) {
    for (int section = 1; section <= core_.document.SectionCount(); ++section)
      nodes.push_back({section, false});
    return nodes;
  }
  for (const int section : tree.Below(0))
    nodes.push_back({section, true});
  return nodes;
}

std::string HeadingMenu::Title(int section) const {
  return std::string(WithoutTrailingBlanks(core_.document.SectionTitles(section)));
}

}  // namespace quire
