// The pick list: drawing the menu screen and the key loop with its quit box.
#include "menu/pick_list.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "codec/unicode.h"
#include "viewer/viewer_context.h"

namespace quire {
namespace {

constexpr std::string_view kHelpLine =
    " Select with arrow keys, Enter to accept, <C>ancel, Escape or \"Q\" to quit ";
constexpr std::string_view kSubMenuHelpLine =
    " Select with arrow keys, Enter to accept, <C> or Escape: back, \"Q\" to quit ";
constexpr std::string_view kQuitQuestion = "Quit ? (Y/N)";
constexpr uint8_t kUpperHalfBlock = 223, kLowerHalfBlock = 220;
constexpr int kPanelMiddle = 41;
constexpr int kHeadingColour = 14;
// The quit box spans these columns.
constexpr int kQuitLeft = 21, kQuitRight = 61, kQuitTextColumn = 35;

// The lowest row taken at the top: the frame's top edge, or the title panel's last row.
int TopRow(int headings) {
  return headings == 0 ? 1 : headings + 2;
}

}  // namespace

// Three columns leave room for 22 characters a title; the stored titles are cut for good.
void PickList::CutTitlesForThreeColumns() {
  if (PickColumns(core_.document.SectionCount()) == 3)
    core_.CutSectionTitles(kThreeColumnTitleWidth);
}

PickLayout PickList::DrawMenu(const MenuColours& colours, int selected) {
  if (core_.document.HasBackdrop()) {
    DrawBackdrop();
  } else {
    DrawFrameAndPanel(colours);
  }
  PickLayout layout = ComputePickLayout(static_cast<int>(items_->titles.size()), items_->width);
  if (!core_.document.HasBackdrop())
    layout = FitToScreen(layout, core_.ScreenRows(), TopRow(core_.document.HeadingCount()));
  DrawItems(layout, colours, selected);
  return layout;
}

// The menu at a new height, on a screen filled in its colours as when it opened, so that nothing
// the old height left shows through.
PickLayout PickList::RedrawMenu(const MenuColours& colours, int selected) {
  core_.screen.output.FillRect(1, 1, kScreenColumns, core_.ScreenRows(), colours.fg, colours.bg,
                               ' ');
  return DrawMenu(colours, selected);
}

// Backdrop line i is stored after the book's last line and drawn on row i, unshifted.
void PickList::DrawBackdrop() {
  const int lines = std::min<int>(core_.document.BackdropLines(), core_.ScreenRows());
  const LineNumber lastLine = core_.document.LineCount();
  for (int i = 1; i <= lines; ++i)
    core_.page.DrawLine(lastLine + i, i, {.hOffset = 0, .backdrop = true});
}

void PickList::DrawFrameAndPanel(const MenuColours& colours) {
  ScreenOutput& out = core_.screen.output;
  out.DrawFrame(1, 1, kScreenColumns, core_.ScreenRows(), colours.fg, colours.bg, 1);
  const int headings = core_.document.HeadingCount();
  if (headings == 0) return;
  const uint8_t normal = MakeAttribute(colours.fg, colours.bg);
  const SideBars bars = ShadeBars(core_.document.MenuStyle());
  auto panelRow = [&](int row, uint8_t middle) {
    out.PutText(1, row, normal, bars.left + std::string(kPanelMiddle, middle) + bars.right);
  };
  panelRow(1, kUpperHalfBlock);
  for (int j = 1; j <= headings; ++j) {
    panelRow(j + 1, ' ');
    if (core_.document.IsUtf8()) {
      out.PutCentredUtf8(1, kScreenColumns, j + 1, MakeAttribute(kHeadingColour, colours.bg),
                         core_.document.MenuHeadings(j));
    } else {
      out.PutCentred(1, kScreenColumns, j + 1, kHeadingColour, colours.bg,
                     core_.document.MenuHeadings(j));
    }
  }
  panelRow(headings + 2, kLowerHalfBlock);
}

void PickList::DrawItems(const PickLayout& layout, const MenuColours& colours, int selected) {
  const uint8_t normal = MakeAttribute(colours.fg, colours.bg);
  for (int item = 1; item <= layout.count; ++item)
    DrawItem(layout, item, normal);
  DrawItem(layout, selected, colours.hl);
  core_.screen.console.ConsoleAttribute = normal;
  // Titles on the bottom row leave no room for the help line.
  if (!core_.document.HasBackdrop() && LastItemRow(layout) < core_.ScreenRows()) {
    core_.status.CentreAt(1, kScreenColumns, core_.ScreenRows(), normal,
                          items_->subMenu ? kSubMenuHelpLine : kHelpLine);
  }
}

void PickList::DrawItem(const PickLayout& layout, int item, uint8_t attribute) {
  const ItemPlace place = ItemPosition(layout, item);
  const std::string& title = items_->titles[static_cast<size_t>(item - 1)];
  if (core_.document.IsUtf8()) {
    core_.screen.output.PutUtf8(place.column, place.row, title, attribute, kScreenColumns);
  } else {
    core_.screen.output.PutText(place.column, place.row, attribute, title);
  }
}

// Extended scan codes are raised like characters, as every key of the viewer is.
uint8_t PickList::ReadUpperKey() {
  return UpperCasedKey(core_.screen.keyboard.ReadKeyCode());
}

int PickList::ItemAt(const PickLayout& layout, const PointerClick& click) const {
  for (int item = 1; item <= layout.count; ++item) {
    const ItemPlace place = ItemPosition(layout, item);
    const std::string& title = items_->titles[static_cast<size_t>(item - 1)];
    const int width = core_.document.IsUtf8()
                          ? unicode::TextWidth(title, core_.screen.console.Ambiguous())
                          : static_cast<int>(title.size());
    if (click.row == place.row && click.column >= place.column &&
        click.column < place.column + width) {
      return item;
    }
  }
  return 0;
}

void PickList::QuitBox(const MenuColours& colours, int selected) {
  ScreenOutput& out = core_.screen.output;
  int r = 0;
  auto draw = [&] {
    r = core_.ScreenRows() / 2 - (core_.document.HeadingCount() < 3 ? 1 : 0);
    out.FillRect(kQuitLeft, r - 1, kQuitRight, r + 5, colours.fg, colours.bg, ' ');
    out.DrawFrame(kQuitLeft, r - 1, kQuitRight, r + 5, colours.fg, colours.bg, 2);
    out.PutText(kQuitTextColumn, r + 2, MakeAttribute(colours.fg, colours.bg), kQuitQuestion);
  };
  draw();
  ResizeRedraw onResize(core_, [&] {
    RedrawMenu(colours, selected);
    draw();
  });
  for (;;) {
    const uint8_t key = ReadUpperKey();
    if (core_.screen.keyboard.ExtendedKey) continue;
    if (key == 'Y' || key == 'Q') core_.EndProgram(0);
    if (key == 'N' || key == kEsc) break;
  }
  out.FillRect(kQuitLeft, r - 1, kQuitRight, r + 5, colours.fg, colours.bg, ' ');
}

void PickList::RunPickList(const MenuColours& colours, int& selected) {
  CutTitlesForThreeColumns();
  PickItems items{{}, core_.TitleWidth(), false};
  for (int i = 1; i <= core_.document.SectionCount(); ++i)
    items.titles.push_back(core_.document.SectionTitles(i));
  RunPickList(colours, items, selected);
}

void PickList::RunPickList(const MenuColours& colours, const PickItems& items, int& selected) {
  Keyboard& keyboard = core_.screen.keyboard;
  const int n = static_cast<int>(items.titles.size());
  // A book without sections offers nothing to choose: the list counts as cancelled.
  if (n == 0) {
    keyboard.PromptKey = kEsc;
    return;
  }
  items_ = &items;
  selected = std::clamp(selected, 1, n);
  PickLayout layout = DrawMenu(colours, selected);
  ResizeRedraw onResize(core_, [&] { layout = RedrawMenu(colours, selected); });
  const uint8_t normal = MakeAttribute(colours.fg, colours.bg);
  for (;;) {
    uint8_t key = 0;
    {
      PointerWait pointer(core_.screen.console);
      key = UpperCasedKey(keyboard.ReadKeyOrClick());
    }
    // A click on a title chooses it, as the highlight and Enter would.
    const int clicked = keyboard.Click ? ItemAt(layout, *keyboard.Click) : 0;
    if (keyboard.Click && clicked == 0) continue;
    DrawItem(layout, selected, normal);
    if (clicked != 0) {
      selected = clicked;
      key = kEnter;
    } else if (keyboard.ExtendedKey) {
      selected = MoveSelection(layout, selected, key);
    }
    DrawItem(layout, selected, colours.hl);
    if (keyboard.ExtendedKey) continue;
    switch (key) {
      case kEnter:
        keyboard.PromptKey = 0;
        core_.screen.popups.HideCursor();
        return;
      case kEsc:
        if (!items.subMenu) {
          QuitBox(colours, selected);
          layout = DrawMenu(colours, selected);
          break;
        }
        [[fallthrough]];
      case 'C':
        keyboard.PromptKey = kEsc;
        core_.screen.popups.HideCursor();
        return;
      case 'Q':
        core_.EndProgram(0);
      default:
        break;
    }
  }
}

}  // namespace quire
