// The title row (row 1) and the command row (row ScreenRows), and the small output operations
// used around the bottom row: a message that waits for a key, writing at the cursor, centring.
#pragma once

#include <cstdint>
#include <string_view>

namespace quire {

class ViewerCore;

class StatusRows {
 public:
  explicit StatusRows(ViewerCore& core) : core_(core) {}

  void DrawStatusRows();
  void ShowPosition();
  void ShowSectionTitle(int section, int left, int right);
  void MessageAndWait(std::string_view message);
  void PutAtCursor(std::string_view text);
  void CentreAt(int x1, int x2, int row, uint8_t attribute, std::string_view text);

 private:
  ViewerCore& core_;
};

}  // namespace quire
