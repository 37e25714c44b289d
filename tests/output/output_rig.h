// The output commands over a viewer core on the in-memory terminal: a printer that records the
// bytes it is sent, and the real text files (code page 437 with CR LF unless asked otherwise).
#pragma once

#include <functional>
#include <string>

#include "output/output.h"
#include "platform/printer_port.h"
#include "platform/text_file.h"
#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {

struct RecordingPrinter : PrinterPort {
  uint8_t Status() override { return status; }
  void BeginPrintout() override { ++printouts; }
  bool Write(std::string_view data) override {
    ++writes;
    if (failing) return false;
    bytes += data;
    if (onFormFeed && data.find('\f') != std::string_view::npos) onFormFeed();
    return true;
  }
  void EndPrintout() override { ++ended; }

  uint8_t status = 0x90;
  bool failing = false;
  std::function<void()> onFormFeed;  // lets a test type while the printout runs
  std::string bytes;
  int writes = 0;
  int printouts = 0;
  int ended = 0;
};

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
  RecordingPrinter printer;
  DiskTextFiles files;
  Output output;
};

inline std::string OnRow(std::string text) {
  text.resize(80, ' ');
  return text;
}

}  // namespace quire::testing
