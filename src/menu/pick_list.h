// The pick list: the full-screen chooser of a section by its title. It draws the menu screen
// (the book's backdrop lines, or a frame with a title panel of headings and shaded side bars),
// the titles in one to three columns with the chosen one highlighted, and moves the highlight
// with the cursor keys until the reader accepts, cancels or quits the program. The titles are the
// document's sections, or those of one level of its heading tree (heading_menu.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menu/pick_layout.h"
#include "terminal/terminal.h"

namespace quire {

class ViewerContext;

// The menu's colours: foreground and background of the menu, and the highlight attribute.
struct MenuColours {
  int fg = 15;
  int bg = 0;
  uint8_t hl = 0x70;
};

// What a pick list offers: titles of one width, as they are shown, and whether the list is a
// sub-menu, which "C" and Esc leave for the menu above it (its help line says so).
struct PickItems {
  std::vector<std::string> titles;  // each padded to `width` columns
  int width = 0;
  bool subMenu = false;
};

class PickList {
 public:
  explicit PickList(ViewerContext& core) : core_(core) {}

  // Runs the list of the document's sections on a screen already blank in fg/bg, starting on
  // section `selected` and leaving it on the last highlighted one. PromptKey is 0 when the
  // reader accepted, 27 when cancelled. "Q" or a yes to the quit box end the program
  // (ProgramEnd with code 0).
  void RunPickList(const MenuColours& colours, int& selected);
  // The same for these items; in a sub-menu Esc cancels as "C" does.
  void RunPickList(const MenuColours& colours, const PickItems& items, int& selected);

 private:
  void CutTitlesForThreeColumns();
  PickLayout DrawMenu(const MenuColours& colours, int selected);
  PickLayout RedrawMenu(const MenuColours& colours, int selected);
  void DrawBackdrop();
  void DrawFrameAndPanel(const MenuColours& colours);
  void DrawItems(const PickLayout& layout, const MenuColours& colours, int selected);
  void DrawItem(const PickLayout& layout, int item, uint8_t attribute);
  uint8_t ReadUpperKey();
  // The item whose title is shown at the cell, or 0.
  int ItemAt(const PickLayout& layout, const PointerClick& click) const;
  // The quit box: ends the program on "Y" or "Q", returns (box wiped) on "N" or Esc.
  void QuitBox(const MenuColours& colours, int selected);

  ViewerContext& core_;
  const PickItems* items_ = nullptr;  // while the list runs
};

}  // namespace quire
