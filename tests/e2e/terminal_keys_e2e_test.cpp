// Every key of the key table typed as a terminal sends it arrives as its PC pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "support/param_names.h"

namespace quire::e2e {
namespace {

// Types keys into the test pattern program and reads back from row 25 which code it received.
// KeyTable pairs each key script with the expected hex text, and Reported waits for that text
// together with the running key count. The count ties every report to one key, so tests must raise
// it by one for each key the program should see, and a lost or extra key also upsets the checks
// after it.
struct Key {
  std::string script;
  std::string pair;  // as the pattern reports it
};

// Room for two digits and the terminating null, so codes must stay within 0xFF; snprintf would cut
// a longer one short.
std::string Hex(int code) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", code);
  return text;
}

std::vector<Key> KeyTable() {
  std::vector<Key> keys = {
      {"a", "61"},     {"Z", "5A"},          {"<Enter>", "0D"},  {"<Tab>", "09"},
      {"<BS>", "08"},  {"<Esc>", "1B"},      {"<C-A>", "01"},    {"<C-S>", "13"},
      {"<C-Q>", "11"}, {"<C-V>", "16"},      {"<C-O>", "0F"},    {"<x82>", "82"},
      {"<x9C>", "9C"}, {"<S-Tab>", "00 0F"}, {"<F11>", "00 85"}, {"<F12>", "00 86"}};
  const char* named[][2] = {{"Home", "47"},  {"Up", "48"},     {"PgUp", "49"},   {"Left", "4B"},
                            {"Right", "4D"}, {"End", "4F"},    {"Down", "50"},   {"PgDn", "51"},
                            {"Ins", "52"},   {"Del", "53"},    {"C-Left", "73"}, {"C-Right", "74"},
                            {"C-End", "75"}, {"C-PgDn", "76"}, {"C-Home", "77"}, {"C-PgUp", "84"}};
  for (auto& [name, code] : named)
    keys.push_back({std::string("<") + name + ">", std::string("00 ") + code});
  const char* prefixes[] = {"F", "S-F", "C-F", "A-F"};
  // Code of the first function key under each prefix, the rest following in order: F10 is 3B + 9 =
  // 44, A-F3 is 68 + 2 = 6A.
  const int bases[] = {0x3B, 0x54, 0x5E, 0x68};
  for (int p = 0; p < 4; ++p) {
    for (int n = 1; n <= 10; ++n) {
      keys.push_back({"<" + std::string(prefixes[p]) + std::to_string(n) + ">",
                      "00 " + Hex(bases[p] + n - 1)});
    }
  }
  // A letter's place in the string plus 0x10 is its code, and the dots hold places for codes
  // without a letter. A is at index 14, giving 1E, and Z at 28, giving 2C; dropping a dot would
  // shift all letters after it.
  const std::string byScan = "QWERTYUIOP....ASDFGHJKL.....ZXCVBNM";
  for (size_t i = 0; i < byScan.size(); ++i) {
    if (byScan[i] != '.')
      keys.push_back({"<A-" + byScan.substr(i, 1) + ">", "00 " + Hex(0x10 + i)});
  }
  return keys;
}

SessionOptions Pattern(const char* term) {
  SessionOptions options;
  options.program = QUIRE_TEST_PATTERN_PATH;
  options.term = term;
  return options;
}

// The closing " R" marks the end of the pair, so a plain "00" can't pass for the start of "00 3B".
bool Reported(PtySession& session, int count, const std::string& pair) {
  return session.WaitForText(25, "K" + std::to_string(count) + " " + pair + " R", 2000);
}

class KeysOnEachTerm : public ::testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Terms, KeysOnEachTerm, ::testing::Values("xterm-256color", "xterm"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return testing::ReadableName(info.param);
                         });

TEST_P(KeysOnEachTerm, EveryKeyArrivesAsItsPair) {
  PtySession session(Pattern(GetParam()));
  ASSERT_TRUE(session.WaitForText(25, "K0 --"));
  int count = 0;
  for (const Key& key : KeyTable()) {
    session.Type(key.script);
    EXPECT_TRUE(Reported(session, ++count, key.pair))
        << key.script << " should give " << key.pair << ", row 25: " << session.RowText(25);
  }
}

TEST(Keys, BackspaceAsEitherByteAndUnknownSequencesIgnoredWhole) {
  PtySession session(Pattern("xterm-256color"));
  ASSERT_TRUE(session.WaitForText(25, "K0 --"));
  session.Send("\x08");
  EXPECT_TRUE(Reported(session, 1, "08"));
  session.Send("\x7f");
  EXPECT_TRUE(Reported(session, 2, "08"));
  int count = 2;
  // Each sequence is followed by a 'b' (62), which must be the very next key counted. If any byte
  // of the sequence came through as a key, the 'b' would carry a higher number.
  for (const char* unknown : {"\x1b[99~", "\x1b[1;5X", "\x1b[?1;2c", "\x1b[200~", "\x1bOZ"}) {
    session.Send(unknown);
    session.Type("b");
    // Adding 1 skips the escape byte, so the failure message doesn't send a live sequence to the
    // screen.
    EXPECT_TRUE(Reported(session, ++count, "62")) << unknown + 1 << ": " << session.RowText(25);
    // Looks again once output is quiet, to catch a stray key reported after the 'b'.
    session.WaitSettled(50);
    EXPECT_NE(session.RowText(25).find("K" + std::to_string(count) + " 62 R"), std::string::npos)
        << unknown + 1 << " was read as keys: " << session.RowText(25);
  }
}

}  // namespace
}  // namespace quire::e2e
