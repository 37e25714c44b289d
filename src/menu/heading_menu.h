// The section menu of a document with more sections than one pick list shows (56): its heading
// tree, one level at a time. The first list holds the top level; choosing a heading that has
// headings under it opens a list of that heading itself and those under it, in the same layouts,
// colours and keys, where "C" and Esc go back up one level and "Q" quits. A level of more than 56
// entries is shown as groups of consecutive entries, as even as they come and at most 56 each,
// titled "first – last" ("first - last" in a code page 437 book, which has no en dash), each
// opening a list of its entries.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "menu/pick_list.h"

namespace quire {

class ViewerContext;

class HeadingMenu {
 public:
  HeadingMenu(ViewerContext& core, PickList& pickList) : core_(core), pickList_(pickList) {}

  // Runs the menu from its top level in these colours, starting on the entry highlighted there
  // last: the section chosen, or nothing when the reader cancelled at the top. May end the
  // program.
  std::optional<int> Choose(const MenuColours& colours);

 private:
  // A section as a list shows it: opening its own list when it has headings under it, or not
  // (the heading itself, first in its own list).
  struct Node {
    int section;
    bool opens;
  };
  // An entry of a list: the section it goes to, or the nodes of the list it opens.
  struct Entry {
    std::string title;
    int section = 0;
    std::vector<Node> below;
  };

  std::optional<int> ChooseFrom(const MenuColours& colours, const std::vector<Node>& nodes,
                                bool subMenu, int& selected);
  std::vector<Entry> Entries(const std::vector<Node>& nodes) const;
  std::vector<Entry> Groups(const std::vector<Node>& nodes) const;
  std::vector<Node> TopNodes() const;
  std::string Title(int section) const;

  ViewerContext& core_;
  PickList& pickList_;
  int topSelected_ = 1;
};

// The columns of the titles that a list of `count` entries shows: 22 in three columns, else 40.
int ListTitleWidth(int count);
// The titles of a list as it shows them: cut to ListTitleWidth, padded to the widest. Columns are
// bytes in code page 437; in UTF-8 (utf8) the clusters' widths, and a cut falls between two.
PickItems MenuItems(const std::vector<std::string>& titles, bool subMenu, bool utf8);
// "first – last", cut to `width` columns by cutting either half as little as the other lets it.
std::string GroupTitle(const std::string& first, const std::string& last, int width, bool utf8);

}  // namespace quire
