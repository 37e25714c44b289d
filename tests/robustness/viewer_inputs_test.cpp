// The fuzzer's inputs replayed in the ordinary build: every seed of the committed corpus builds
// its book, runs its keys through a whole Viewer and keeps every invariant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/robustness_driver.h"

namespace quire::testing {
namespace {

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ViewerInputs, EverySeedRunsCleanThroughTheWholeViewer) {
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QUIRE_VIEWER_CORPUS)) {
    ++seeds;
    const std::vector<uint8_t> bytes = FileBytes(entry.path());
    const FuzzOutcome outcome = RunFuzzInput(bytes, QUIRE_HELP_DIRECTORY);
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(outcome.built) << name << " describes no valid book";
    EXPECT_GT(outcome.commands, 1) << name << " ran no command";
    EXPECT_EQ(outcome.broken, std::nullopt) << name;
  }
  EXPECT_GT(seeds, 0) << "no seeds in " << QUIRE_VIEWER_CORPUS;
}

}  // namespace
}  // namespace quire::testing
