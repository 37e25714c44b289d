// The dump shows each line's kind with its codes, fragments, prefixes and runs in readable form.
#include "authoring/book_dump.h"

#include <gtest/gtest.h>

#include "book/book_builder.h"

namespace quire::authoring {
namespace {

// Builds a small book with lines of several kinds, turns its image into text with DumpImage and
// looks for the readable form of each line in the result. The builder's order fixes the line
// numbers: five book lines come first, then the backdrop line, which the dump numbers 6.
TEST(BookDump, ShowsEveryLineKindReadably) {
  const std::string dump = DumpImage(BookBuilder()
                                         .Title("Dumped")
                                         .Section("Only")
                                         .Line("\x06"
                                               "bold\x05\tthe end~\x0C")
                                         .Line("caf\x82")
                                         .Line("-C-screen")
                                         .Line("[X:ls]list")
                                         .Picture({{0x1F, 0xDB, 3}, {0x1F, 0x0D, 1}}, true)
                                         .Backdrop("behind")
                                         .BuildImage());
  // Each string need only occur somewhere in the dump, so its layout may change around them.
  for (const std::string expected : {
           "BookTitle         \"Dumped\"",
           "SectionTitles[1]  \"Only\"",
           "text |{b}bold{/b}{tab}the end{page}{ff}|",
           "literal text |café|",
           "screen-only |-C-screen|",
           "program |[X:ls]list|",
           "picture colours [1F '█'x3][1F '♪'x1]",
           "    6* b1+",
       }) {
    EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n" << dump;
  }
}

}  // namespace
}  // namespace quire::authoring
