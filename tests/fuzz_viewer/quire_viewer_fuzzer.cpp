// The whole viewer under arbitrary books and keys: each input builds a Viewer on the in-memory
// terminal with harmless stand-ins for the printer, the files, the programs and the swap, runs
// its keys one command at a time and stops with the broken invariant named when one fails.
#include <cstdio>
#include <cstdlib>

#include "support/robustness_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quire::testing::FuzzOutcome outcome =
      quire::testing::RunFuzzInput({data, size}, QUIRE_HELP_DIRECTORY);
  if (outcome.broken) {
    std::fprintf(stderr, "invariant broken after %d commands: %s\n", outcome.commands,
                 outcome.broken->c_str());
    std::abort();
  }
  return 0;
}
