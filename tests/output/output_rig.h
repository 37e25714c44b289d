// The output commands over a viewer core on the in-memory terminal: the fake printer, and the real
// text files (code page 437 with CR LF unless asked otherwise).
#pragma once

#include <string>

#include "output/output.h"
#include "platform/text_file.h"
#include "support/fakes.h"
#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {

struct OutputRig {
  explicit OutputRig(const BookBuilder& builder, TextConvention convention = TextConvention::Dos,
                     int rows = 25)
      : viewer(builder, rows), files(convention), output(viewer.core, printer, files) {
    viewer.Start();
  }

  void Keys(std::string_view script) { viewer.terminal.QueueKeys(script); }
  std::string CommandRow() const { return RowText(viewer.console(), viewer.core.ScreenRows()); }
  // Runs the command up to its first wait for a key that is not queued, and returns the command
  // row as it then stands.
  template <typename Command>
  std::string RowWhenWaiting(Command command) {
    try {
      command();
    } catch (const KeysExhausted&) {
      return CommandRow();
    }
    ADD_FAILURE() << "the command did not wait for a key";
    return {};
  }
  size_t KeysLeft() const { return viewer.terminal.KeysLeft(); }

  ViewerRig viewer;
  FakePrinter printer;
  DiskTextFiles files;
  Output output;
};

inline std::string OnRow(std::string text) {
  text.resize(80, ' ');
  return text;
}

}  // namespace quire::testing
