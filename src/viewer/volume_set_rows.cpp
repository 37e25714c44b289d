/*
 * Makes one BookRows per volume and hands each row to the one that Locate names, with the line
 * renumbered for that volume.
 */
#include "viewer/volume_set_rows.h"

#include "document/volume_set_document.h"

namespace quire {

VolumeSetRows::VolumeSetRows(VolumeSetDocument& set) : set_(set) {
  // Built in volume order, so place.volume indexes volumes_ directly.
  for (size_t v = 0; v < set.VolumeCount(); ++v)
    volumes_.emplace_back(set.Volume(v));
}

void VolumeSetRows::ComposeRow(ViewerContext& core, LineNumber line, int row,
                               const LineOptions& options, bool marked, TextColumns* shown) {
  const VolumeSetDocument::Place place = set_.Locate(line);
  volumes_[place.volume].ComposeRow(core, place.line, row, options, marked, shown);
}

}  // namespace quire
