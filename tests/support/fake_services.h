// Every fake service at once, for a whole Viewer.
#pragma once

#include "app/viewer.h"
#include "support/fakes.h"

namespace quire::testing {

struct FakeServices {
  ViewerServices services() { return {printer, files, runner, {store, disk, memory}}; }

  FakePrinter printer;
  FakeTextFiles files;
  FakeRunner runner;
  FakeStore store;
  FakeDisk disk;
  FakeMemory memory;
};

}  // namespace quire::testing
