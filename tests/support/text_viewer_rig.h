// The rig of a text document's viewer: a whole Viewer over the fake services and the recording
// in-memory terminal, of a size chosen for the case, reading a text from a file in a directory of
// the test's own or from a pipe that the test writes into.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/text_reading.h"
#include "support/fake_services.h"
#include "support/temp_dir.h"
#include "support/viewer_rig.h"
#include "text/pipe_source.h"

namespace quire::testing {

// A text in a file of the directory, opened as a document.
inline std::unique_ptr<TextDocument> FileText(TempDir& dir, const std::string& name,
                                              const std::string& text) {
  int error = 0;
  auto document = TextDocument::OfFile(dir.File(name, text), error);
  if (!document) throw std::runtime_error("cannot open " + name);
  return document;
}

// The writing end of a pipe whose reading end a document reads; closed with the object.
class PipeWriter {
 public:
  PipeWriter() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  }
  ~PipeWriter() { Close(); }
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;

  // The document over the reading end, which it then owns.
  std::unique_ptr<TextDocument> Document(text::PipeLimits limits = {}) {
    const int fd = std::exchange(fds_[0], -1);
    return TextDocument::OfPipe(fd, limits, "standard input");
  }
  void Write(std::string_view bytes) {
    if (::write(fds_[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("pipe write failed");
  }
  void Close() {
    for (int& fd : fds_) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

 private:
  int fds_[2] = {-1, -1};
};

struct TextViewerRig {
  explicit TextViewerRig(std::unique_ptr<TextDocument> text, int rows = 25, int columns = 80,
                         bool wrap = true, ViewerSettings settings = {})
      : terminal(rows, true, columns),
        reading(std::move(text), wrap),
        viewer(terminal, reading.document(), reading.rows(), AsForAText(std::move(settings)),
               services.services()) {
    viewer.core.screen.Start();
  }

  // A text starts on its first page, as quire opens it.
  static ViewerSettings AsForAText(ViewerSettings settings) {
    settings.menuAtStart = false;
    return settings;
  }

  void Start() { viewer.core.StartViewer(); }
  // Queues the keys and runs the main loop once per key; false when one of them ended the loop.
  bool Keys(std::string_view script) {
    terminal.QueueKeys(script);
    while (terminal.KeysLeft() > 0) {
      if (!viewer.core.loop.Step()) return false;
    }
    return true;
  }
  // One pass of the main loop with no key to come: the background works until it waits for a
  // key that never comes.
  void Idle() {
    try {
      viewer.core.loop.Step();
    } catch (const KeysExhausted&) {
    }
  }
  Console& console() { return viewer.core.screen.console; }
  // A whole row as code page 437 bytes.
  std::string Row(int row) {
    std::string text;
    for (int col = 1; col <= console().ScreenColumns(); ++col)
      text += static_cast<char>(console().Cell(col, row).ch);
    return text;
  }
  std::string CommandRow() { return Row(console().ScreenRows()); }

  RigTerminal terminal;
  FakeServices services;
  TextReading reading;
  Viewer viewer;
};

}  // namespace quire::testing
