// Every fake service at once, for a whole Viewer.
#pragma once

#include "support/fakes.h"
#include "viewer.h"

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
