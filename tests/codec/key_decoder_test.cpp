#include "codec/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/memory_terminal.h"
#include "support/param_names.h"

namespace quire {
namespace {

// Bytes fed at one moment, then time enough for the escape delay to pass.
std::vector<KeyPress> Decode(const std::string& bytes, bool utf8 = true) {
  KeyDecoder decoder(utf8);
  for (char c : bytes)
    decoder.Feed(static_cast<uint8_t>(c), 1000);
  decoder.Expire(1000 + KeyDecoder::kEscapeDelayMs);
  std::vector<KeyPress> keys;
  while (decoder.HasInput())
    keys.push_back(*decoder.TakeInput().key);
  return keys;
}

struct Case {
  const char* bytes;
  const char* keys;  // the pairs, written as a key script
};

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, GivesThePcPairs) {
  EXPECT_EQ(Decode(GetParam().bytes), ParseKeys(GetParam().keys)) << GetParam().bytes + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderTable,
    ::testing::Values(
        // Ordinary characters and control keys.
        Case{"aZ~", "aZ~"}, Case{"\r", "<Enter>"}, Case{"\t", "<Tab>"}, Case{"\x7f", "<BS>"},
        Case{"\x08", "<BS>"}, Case{"\x13\x11\x01\x1a", "<C-S><C-Q><C-A><C-Z>"},
        Case{"\x1b", "<Esc>"}, Case{"\x1b\x1b", "<Esc><Esc>"},
        // Cursor keys in CSI and SS3 forms, with xterm modifiers.
        Case{"\x1b[A\x1b[B\x1b[C\x1b[D", "<Up><Down><Right><Left>"},
        Case{"\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF", "<Up><Down><Right><Left><Home><End>"},
        Case{"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~", "<Home><End><Home><End><Home><End>"},
        Case{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "<Ins><Del><PgUp><PgDn>"},
        Case{"\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
             "<C-Left><C-Right><C-Home><C-End><C-PgUp><C-PgDn>"},
        Case{"\x1b[1;2A\x1b[1;2D", "<Up><Left>"}, Case{"\x1b[1;5A\x1b[1;3B", "<s8D><sA0>"},
        // rxvt endings and keys.
        Case{"\x1b[5^\x1b[6^\x1b[7^\x1b[8^", "<C-PgUp><C-PgDn><C-Home><C-End>"},
        Case{"\x1bOd\x1bOc\x1b[a", "<C-Left><C-Right><Up>"}, Case{"\x1b[11^\x1b[2$", "<C-F1><Ins>"},
        // Function keys: SS3, CSI ~, Linux console, modifiers.
        Case{"\x1bOP\x1bOQ\x1bOR\x1bOS", "<F1><F2><F3><F4>"},
        Case{"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", "<F1><F2><F3><F4><F5>"},
        Case{"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "<F6><F7><F8><F9><F10>"},
        Case{"\x1b[23~\x1b[24~", "<F11><F12>"},
        Case{"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "<F1><F2><F3><F4><F5>"},
        Case{"\x1b[1;2P\x1b[1;5Q\x1b[1;3R\x1bO2S", "<S-F1><C-F2><A-F3><S-F4>"},
        Case{"\x1b[15;2~\x1b[21;5~\x1b[21;3~\x1b[17;9~", "<S-F5><C-F10><A-F10><A-F6>"},
        Case{"\x1b[23;2~\x1b[24;5~\x1b[23;3~", "<s87><s8A><s8B>"}, Case{"\x1b[Z", "<S-Tab>"},
        // Alt letters, either case.
        Case{"\x1bq\x1bp\x1b"
             "a\x1bl\x1bz\x1bm\x1b"
             "c",
             "<A-Q><A-P><A-A><A-L><A-Z><A-M><A-C>"},
        Case{"\x1bQ", "<A-Q>"},
        // The application keypad.
        Case{"\x1bOM\x1bOp\x1bOy\x1bOk", "<Enter>09+"},
        // Typed characters beyond ASCII: their code page 437 byte, or nothing.
        Case{"\xc3\xa9\xc3\x84\xe2\x96\x91\xc2\xa3", "<x82><x8E><xB0><x9C>"},
        Case{"\xe2\x82\xac\xe2\x98\xba"
             "a",
             "a"},
        // Unknown or broken sequences vanish whole, whatever follows is read as usual.
        Case{"\x1b[99~x", "x"},
        Case{"\x1b[?1;2c"
             "x",
             "x"},
        Case{"\x1b[200~x", "x"}, Case{"\x1b[1;5Xx", "x"}, Case{"\x1b[[Zx", "x"},
        Case{"\x1b\x01x", "x"}, Case{"\x1b[1;\x1b[B", "<Down>"}, Case{"\x1b[1;5\r", "<Enter>"},
        Case{"\x1b[11111111111111111111111111111111111~x", "x"}, Case{"\xc3x\xa9y", "xy"},
        Case{"\x1b\xc3\xa9z", "z"},
        // The mouse's wheel in the SGR report form reads as Up and Down, modifiers or not;
        // releases, motion and other buttons vanish.
        Case{"\x1b[<64;10;5M\x1b[<65;1;1M\x1b[<80;3;3M", "<Up><Down><Up>"},
        Case{"\x1b[<0;3;4m\x1b[<32;3;4M\x1b[<2;3;4M\x1b[<0;3Mx", "x"}),
    [](const ::testing::TestParamInfo<Case>& info) {
      return std::to_string(info.index) + "_" + testing::ReadableName(info.param.keys);
    });

TEST(KeyDecoder, CtrlAtIsTheExtendedPair) {
  KeyDecoder decoder;
  decoder.Feed(0, 0);
  ASSERT_TRUE(decoder.HasInput());
  EXPECT_EQ(decoder.TakeInput().key, (KeyPress{3, true}));
}

TEST(KeyDecoder, EscapeDelayTellsEscFromAltAndSequences) {
  KeyDecoder decoder;
  decoder.Feed(27, 100);
  EXPECT_FALSE(decoder.HasInput());
  EXPECT_EQ(decoder.MsUntilExpiry(110), KeyDecoder::kEscapeDelayMs - 10);
  decoder.Feed('x', 110);  // within the delay: Alt-X
  ASSERT_TRUE(decoder.HasInput());
  EXPECT_EQ(decoder.TakeInput().key, (KeyPress{0x2D, true}));
  EXPECT_EQ(decoder.MsUntilExpiry(110), -1);

  decoder.Feed(27, 200);
  decoder.Feed('x', 200 + KeyDecoder::kEscapeDelayMs);  // too late: Esc, then x
  ASSERT_TRUE(decoder.HasInput());
  EXPECT_EQ(decoder.TakeInput().key, (KeyPress{27, false}));
  EXPECT_EQ(decoder.TakeInput().key, (KeyPress{'x', false}));

  decoder.Feed(27, 300);
  decoder.Feed('[', 310);
  decoder.Feed('1', 330);  // each byte restarts the delay
  decoder.Feed('~', 350);
  EXPECT_EQ(decoder.TakeInput().key, (KeyPress{0x47, true}));
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedWhenTheDelayPasses) {
  KeyDecoder decoder;
  decoder.Feed(27, 0);
  decoder.Feed('[', 0);
  decoder.Feed('1', 0);
  decoder.Expire(KeyDecoder::kEscapeDelayMs - 1);
  EXPECT_EQ(decoder.MsUntilExpiry(KeyDecoder::kEscapeDelayMs - 1), 1);
  decoder.Expire(KeyDecoder::kEscapeDelayMs);
  EXPECT_FALSE(decoder.HasInput());
  decoder.Feed('~', 100);
  ASSERT_TRUE(decoder.HasInput());
  EXPECT_EQ(decoder.TakeInput().key, (KeyPress{'~', false}));

  decoder.Feed(27, 200);
  decoder.Feed('O', 200);
  decoder.Expire(300);  // ESC O and nothing more: Alt-O
  EXPECT_EQ(decoder.TakeInput().key, (KeyPress{0x18, true}));
}

TEST(KeyDecoder, PressOfTheFirstButtonIsAClickBetweenTheKeys) {
  KeyDecoder decoder;
  for (char c : std::string("a\x1b[<0;12;7M\x1b[<0;12;7mb\x1b[<16;200;30M"))
    decoder.Feed(static_cast<uint8_t>(c), 0);
  std::vector<InputEvent> inputs;
  while (decoder.HasInput())
    inputs.push_back(decoder.TakeInput());
  ASSERT_EQ(inputs.size(), 4u);
  EXPECT_EQ(inputs[0].key, (KeyPress{'a', false}));
  EXPECT_EQ(inputs[1].click, (PointerClick{12, 7}));
  EXPECT_FALSE(inputs[1].key);
  EXPECT_EQ(inputs[2].key, (KeyPress{'b', false}));
  EXPECT_EQ(inputs[3].click, (PointerClick{200, 30})) << "with Ctrl held too";
}

// The old report form is read only where reports were asked for: elsewhere ESC [ M is an
// unknown sequence and its three bytes would be typed.
TEST(KeyDecoder, OldMouseReportFormWhereAskedFor) {
  KeyDecoder decoder;
  decoder.TakeLegacyMouseReports(true);
  for (char c : std::string("\x1b[M !%\x1b[M#!%\x1b[Ma!%\x1b[M \xf0\x31x"))
    decoder.Feed(static_cast<uint8_t>(c), 0);
  std::vector<InputEvent> inputs;
  while (decoder.HasInput())
    inputs.push_back(decoder.TakeInput());
  ASSERT_EQ(inputs.size(), 4u);
  EXPECT_EQ(inputs[0].click, (PointerClick{1, 5}));
  EXPECT_EQ(inputs[1].key, (KeyPress{0x50, true})) << "the wheel down; the release dropped";
  EXPECT_EQ(inputs[2].click, (PointerClick{208, 17})) << "a column past 95";
  EXPECT_EQ(inputs[3].key, (KeyPress{'x', false}));
}

// Whatever came before, once the escape delay has passed the next key reads as itself.
TEST(KeyDecoder, AnyBytesLeaveTheDecoderReadyForTheNextKey) {
  std::mt19937 random(437);
  for (int round = 0; round < 2000; ++round) {
    KeyDecoder decoder(round % 2 == 0);
    uint64_t now = 0;
    int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      uint8_t byte = random() % 3 == 0 ? "\x1b[O;~1P"[random() % 8] : random() % 256;
      now += random() % 30;
      decoder.Feed(byte, now);
    }
    decoder.Expire(now + KeyDecoder::kEscapeDelayMs);
    while (decoder.HasInput())
      decoder.TakeInput().key;
    for (char c : std::string("\x1b[1;5D"))
      decoder.Feed(static_cast<uint8_t>(c), now + 100);
    ASSERT_TRUE(decoder.HasInput()) << "round " << round;
    EXPECT_EQ(decoder.TakeInput().key, (KeyPress{0x73, true})) << "round " << round;
    EXPECT_FALSE(decoder.HasInput());
  }
}

TEST(KeyDecoder, WithoutUtf8HighBytesAreLatin1) {
  EXPECT_EQ(Decode("\xe9\xa3\x80", false), ParseKeys("<x82><x9C>"));
}

}  // namespace
}  // namespace quire
