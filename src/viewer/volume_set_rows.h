// The row composer of a set of volumes: each line drawn by the book composer of the volume that
// holds it, as that volume's line; a line after the set's last (a backdrop line) by the last
// volume's, which carries the backdrop as every volume does.
#pragma once

#include <vector>

#include "viewer/book_rows.h"

namespace quire {

class VolumeSetDocument;

class VolumeSetRows final : public RowComposer {
 public:
  // The set must outlive the composer.
  explicit VolumeSetRows(VolumeSetDocument& set);

  void ComposeRow(ViewerContext& core, LineNumber line, int row, const LineOptions& options,
                  bool marked, TextColumns* shown) override;

 private:
  VolumeSetDocument& set_;
  std::vector<BookRows> volumes_;
};

}  // namespace quire
