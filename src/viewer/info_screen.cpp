// The info box: columns 8 to 72 and rows 6 to 20 on every screen height, info line i on row i + 7
// centred between columns 10 and 70.
#include "viewer/info_screen.h"

#include "viewer/viewer_context.h"

namespace quire {

namespace {

bool OpenInfoBox(ViewerContext& core) {
  int fore = 0;
  int back = 0;
  core.WindowColours(fore, back);
  if (!core.screen.popups.OpenPopup(8, 6, 72, 20, fore, back, 1)) return false;
  core.screen.console.ConsoleAttribute = MakeAttribute(fore, back);
  for (int i = 1; i <= core.document.InfoCount(); ++i) {
    if (core.document.IsUtf8()) {
      core.screen.output.PutCentredUtf8(10, 70, i + 7, MakeAttribute(fore, back),
                                        core.document.InfoLines(i));
    } else {
      core.screen.output.PutCentred(10, 70, i + 7, fore, back, core.document.InfoLines(i));
    }
  }
  return true;
}

}  // namespace

void ShowInfo(ViewerContext& core) {
  Popups& popups = core.screen.popups;
  if (!OpenInfoBox(core)) return;
  {
    // The box is closed before the screen is drawn again at the new height, so that what it
    // saved of the old screen is not put back over the new one, and then opened again.
    ResizeRedraw onResize(core, [&] {
      popups.ClosePopup();
      core.RedrawAfterResize();
      OpenInfoBox(core);
    });
    core.screen.keyboard.ReadKeyCode();
  }
  popups.ClosePopup();
  core.UseNormalColour();
}

}  // namespace quire
