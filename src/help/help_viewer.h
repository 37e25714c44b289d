// The help viewer: the first screenful of HELP.DOC in a framed window over the whole screen,
// the part of each line up to its first ":" in yellow, closed by any key.
#pragma once

#include <string>

namespace quire {

class ViewerContext;

class HelpViewer {
 public:
  explicit HelpViewer(ViewerContext& core) : core_(core) {}

  // Shows the help window until a key is pressed, then the status rows and the page again; or
  // "Cannot find HELP.DOC" when the file was not found at start or cannot be read now.
  void ShowHelp();

 private:
  void DrawWindow(int fore, int back);
  void DrawHelpLine(int row, const std::string& line, int fore, int back);

  ViewerContext& core_;
};

}  // namespace quire
