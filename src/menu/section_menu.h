// The section menu: the pick list of section titles in the colours of the book's menu style, and
// the move of the view to the first line of the chosen section. Opened at start when the book has
// two or more sections, and by the main loop. A document of more sections than one list shows has
// the menu of its heading tree instead (heading_menu.h).
#pragma once

#include "menu/heading_menu.h"
#include "menu/pick_list.h"

namespace quire {

class ViewerContext;

class SectionMenu {
 public:
  explicit SectionMenu(ViewerContext& core)
      : core_(core), pickList_(core), headingMenu_(core, pickList_) {}

  // Runs the menu; the view moves to the chosen section unless the reader cancelled, and the
  // status rows and the page are drawn again in either case. May end the program.
  void OpenSectionMenu();

  // The menu's colours by the book's menu style (a style above 50 becomes 1 for good).
  MenuColours ChooseColours();

  // The highlighted section, kept from one opening to the next (the heading menu keeps its own).
  int SelectedSection = 1;

 private:
  ViewerContext& core_;
  PickList pickList_;
  HeadingMenu headingMenu_;
};

}  // namespace quire
