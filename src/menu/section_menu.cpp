// The section menu: its colours by menu style, and the jump to the chosen section.
#include "menu/section_menu.h"

#include <array>

#include "viewer/viewer_context.h"

namespace quire {
namespace {

// Normal attribute and highlight of the menu schemes 2 to 10 (scheme 1 is the book's own pair).
struct MenuScheme {
  uint8_t normal;
  uint8_t highlight;
};

constexpr std::array<MenuScheme, 9> kMenuSchemes = {{
    {MakeAttribute(7, 0), MakeAttribute(0, 3)},    // 2
    {MakeAttribute(7, 0), MakeAttribute(0, 4)},    // 3
    {MakeAttribute(15, 4), MakeAttribute(0, 3)},   // 4
    {MakeAttribute(15, 2), MakeAttribute(2, 0)},   // 5
    {MakeAttribute(2, 0), MakeAttribute(0, 7)},    // 6
    {MakeAttribute(2, 0), MakeAttribute(0, 2)},    // 7
    {MakeAttribute(15, 6), MakeAttribute(0, 14)},  // 8
    {MakeAttribute(15, 9), MakeAttribute(15, 0)},  // 9
    {MakeAttribute(15, 9), MakeAttribute(0, 15)},  // 10
}};

constexpr int kOwnColoursStyle = 1;
constexpr int kLastStyle = 50;  // higher styles are taken as 1 and stored back so
constexpr uint8_t kCancelled = 27;

}  // namespace

MenuColours SectionMenu::ChooseColours() {
  if (!core_.screen.output.IsColourDisplay()) return {15, 0, MakeAttribute(0, 7)};
  if (core_.document.MenuStyle() > kLastStyle) core_.document.SetMenuStyle(kOwnColoursStyle);
  const int style = core_.document.MenuStyle() % 10;
  MenuScheme scheme{core_.document.MenuColour(), core_.document.MenuHighlight()};
  if (style != kOwnColoursStyle) scheme = kMenuSchemes[(style == 0 ? 10 : style) - 2];
  return {scheme.normal % 16, scheme.normal / 16, scheme.highlight};
}

void SectionMenu::OpenSectionMenu() {
  core_.screen.output.EnableBrightBackground();
  const MenuColours colours = ChooseColours();
  core_.screen.output.FillRect(1, 1, core_.ScreenColumns(), core_.ScreenRows(), colours.fg,
                               colours.bg, ' ');
  pickList_.RunPickList(colours, SelectedSection);
  const bool chosen = core_.screen.keyboard.PromptKey != kCancelled;
  PageView& page = core_.page;
  page.MoveTo(chosen ? core_.document.SectionStarts(SelectedSection) : page.TopLine(),
              BlockMove::kFollows);
  core_.DrawStatusRows();
  page.RedrawPage();
}

}  // namespace quire
