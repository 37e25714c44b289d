// The code page 437 stand-ins of UTF-8 text for the printers.
#include "codec/cp437_stand_ins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire {
namespace {

// Folding goes by cluster, not by byte: e followed by a combining acute is composed to é first and
// gives the single byte 0x82, while a character two columns wide gives two question marks so that
// the columns after it stay in place.
TEST(Cp437StandIns, FoldsEachClusterToOneCharacterPerColumn) {
  struct Case {
    const char* name;
    std::string text, folded;
  };
  const std::vector<Case> cases = {
      {"ascii and control codes unchanged", "a\x06z\t", "a\x06z\t"},
      {"code page 437 letters", "caf\xC3\xA9 \xC3\xBC", "caf\x82 \x81"},
      {"combining accent composed first", "e\xCC\x81", "\x82"},
      {"cyrillic", "\xD0\x9F\xD1\x80", "??"},
      {"a wide character takes two", "\xE4\xB8\xAD!", "?" "?!"},
      {"dashes, quotes and the ellipsis",
       "\xE2\x80\x94\xE2\x80\x9C"
       "a\xE2\x80\x9D\xE2\x80\x99\xE2\x80\xA6",
       "-\"a\"'..."},
      {"a mark on nothing goes", "\xCC\x81", ""},
      {"bytes that are not UTF-8 stay", "\xB3x\xFF", "\xB3x\xFF"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(Cp437StandIns(test.text), test.folded);
  }
}

}  // namespace
}  // namespace quire
