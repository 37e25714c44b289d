// The help viewer: window, lines with their highlighted lead-in, and the closing key.
#include "help/help_viewer.h"

#include <string_view>
#include <vector>

#include "platform/text_reader.h"
#include "viewer/viewer_context.h"

namespace quire {
namespace {

constexpr std::string_view kNotFound = "Cannot find HELP.DOC";
constexpr std::string_view kTitle = " Help ";
constexpr std::string_view kCloseHint = " Press any key ";
constexpr int kYellow = 14;
constexpr int kFirstLineRow = 3;
constexpr int kTextColumn = 2;
// Rows of the window that are not help lines: frame, blank row under it, bottom row above it.
constexpr int kRowsAroundLines = 4;

}  // namespace

void HelpViewer::ShowHelp() {
  if (!core_.HelpFound()) {
    core_.status.MessageAndWait(kNotFound);
    return;
  }
  int fore = 15, back = 1;
  core_.WindowColours(fore, back);
  const auto lines = ReadTextLines(core_.HelpPath(), core_.ScreenRows() - kRowsAroundLines);
  if (!lines) {
    core_.status.MessageAndWait(kNotFound);
    return;
  }
  // Lines past the window's height (read at an earlier height) are left out.
  auto show = [&](const std::vector<std::string>& shown) {
    DrawWindow(fore, back);
    const int lastRow = kFirstLineRow + core_.ScreenRows() - kRowsAroundLines - 1;
    for (int row = kFirstLineRow; row <= lastRow && row - kFirstLineRow < std::ssize(shown); ++row)
      DrawHelpLine(row, shown[static_cast<size_t>(row - kFirstLineRow)], fore, back);
    core_.screen.output.PutCentred(1, kScreenColumns, core_.ScreenRows(), kYellow, back,
                                   kCloseHint);
  };
  show(*lines);
  {
    // At the new height the window shows as many lines as it would if opened there; a file that
    // cannot be read now keeps the lines already shown.
    ResizeRedraw onResize(core_, [&] {
      core_.ResetTextScreen();
      const auto again = ReadTextLines(core_.HelpPath(), core_.ScreenRows() - kRowsAroundLines);
      show(again ? *again : *lines);
    });
    core_.screen.keyboard.ReadKeyCode();
  }
  core_.DrawStatusRows();
  core_.page.RedrawPage();
}

void HelpViewer::DrawWindow(int fore, int back) {
  ScreenOutput& out = core_.screen.output;
  out.FillRect(1, 1, kScreenColumns, core_.ScreenRows(), fore, back, ' ');
  out.DrawFrame(1, 1, kScreenColumns, core_.ScreenRows(), fore, back, 1);
  out.PutCentred(1, kScreenColumns, 1, kYellow, back, kTitle);
}

// A long line runs on over the frame into the rows below, as far as the screen's last cell.
void HelpViewer::DrawHelpLine(int row, const std::string& line, int fore, int back) {
  const int firstCell = (row - 1) * kScreenColumns + kTextColumn - 1;
  const int screenCells = core_.ScreenRows() * kScreenColumns;
  const std::string_view text =
      std::string_view(line).substr(0, static_cast<size_t>(screenCells - firstCell));
  const size_t colon = text.find(':');
  const size_t leadLength = colon == std::string_view::npos ? 0 : colon + 1;
  ScreenOutput& out = core_.screen.output;
  out.PutText(kTextColumn, row, MakeAttribute(kYellow, back), text.substr(0, leadLength));
  const int restCell = firstCell + static_cast<int>(leadLength);
  out.PutText(restCell % kScreenColumns + 1, restCell / kScreenColumns + 1,
              MakeAttribute(fore, back), text.substr(leadLength));
}

}  // namespace quire
