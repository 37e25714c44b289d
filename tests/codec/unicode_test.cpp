/*
 * Pins how UTF-8 text is split into clusters, how many columns a cluster takes, and how text is
 * composed and case-folded. Width depends on two things tested apart: the ambiguous-width setting,
 * which is derived from a locale name, and the cluster itself, which may be one that terminals
 * draw differently. Bytes that are not UTF-8 run through the tests as a common rule: they are
 * kept, stand alone and take one column.
 */
#include "codec/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire::unicode {
namespace {

// The clusters of a text, split by ClusterLength.
std::vector<std::string> Clusters(std::string_view text) {
  std::vector<std::string> out;
  // Ends only if ClusterLength returns at least 1 for text that is not empty, broken bytes
  // included; a length of 0 would loop forever.
  while (!text.empty()) {
    const size_t length = ClusterLength(text);
    out.emplace_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return out;
}

TEST(UnicodeClusters, SplitAsAReaderSeesCharacters) {
  struct Case {
    std::string text;
    std::vector<std::string> clusters;
  };
  // Two regional indicators of four bytes each make one cluster of eight, while a sequence cut off
  // after two of its three bytes falls into two clusters of one byte.
  const std::vector<Case> cases = {
      {"ab", {"a", "b"}},
      {"e\xcc\x81x", {"e\xcc\x81", "x"}},  // e + combining acute
      {"\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa", {"\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa"}},  // flag DE
      {"\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd!",
       {"\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", "!"}},  // skin tone
      {"\xe4\xb8\xad\xe6\x96\x87", {"\xe4\xb8\xad", "\xe6\x96\x87"}},
      {"a\xff"
       "b",
       {"a", "\xff", "b"}},            // a byte that is not UTF-8
      {"\xe4\xb8", {"\xe4", "\xb8"}},  // a sequence cut off
      {"\r\n", {"\r\n"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Clusters(c.text), c.clusters) << c.text;
}

TEST(UnicodeWidths, CountColumnsAsTerminalsDraw) {
  struct Case {
    std::string cluster;
    int narrow;  // under most locales
    int wide;    // under a CJK locale
  };
  const std::vector<Case> cases = {
      {"a", 1, 1},
      {"\xd0\x96", 1, 2},                  // Cyrillic Zhe: ambiguous
      {"\xc3\xa9", 1, 2},                  // é: ambiguous
      {"\xe2\x94\x80", 1, 2},              // box drawing: ambiguous
      {"\xe4\xb8\xad", 2, 2},              // CJK ideograph
      {"\xea\xb0\x80", 2, 2},              // Hangul syllable
      {"\xd8\xb9", 1, 1},                  // Arabic letter
      {"e\xcc\x81", 1, 1},                 // e + combining acute
      {"\xf0\x9f\x98\x80", 2, 2},          // emoji
      {"\xe2\x9d\xa4\xef\xb8\x8f", 2, 2},  // heart + VS16
      {"\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa", 2, 2},
      {"\xcc\x81", 0, 0},  // a mark alone
      {"\xff", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClusterWidth(c.cluster, AmbiguousWidth::kNarrow), c.narrow) << c.cluster;
    EXPECT_EQ(ClusterWidth(c.cluster, AmbiguousWidth::kWide), c.wide) << c.cluster;
  }
}

TEST(UnicodeWidths, UncertainOnlyWhereTerminalsDisagree) {
  // Zhe is certain here although it takes 1 or 2 columns above: its width follows from the locale
  // setting, which WidthUncertain is not given.
  for (const char* sure : {"a", "\xe4\xb8\xad", "e\xcc\x81", "\xd0\x96", "\xff"}) {
    EXPECT_FALSE(WidthUncertain(sure)) << sure;
  }
  for (const char* unsure :
       {"\xf0\x9f\x98\x80", "\xe2\x9d\xa4\xef\xb8\x8f", "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa",
        "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9"}) {
    EXPECT_TRUE(WidthUncertain(unsure)) << unsure;
  }
}

TEST(UnicodeLocales, OnlyChineseJapaneseAndKoreanDrawAmbiguousWide) {
  for (const char* wide : {"ja_JP.UTF-8", "ko_KR.UTF-8", "zh_CN.UTF-8", "zh"}) {
    EXPECT_EQ(AmbiguousWidthOfLocale(wide), AmbiguousWidth::kWide) << wide;
  }
  // "jam" starts with the letters of "ja" but is another language code, so comparing the first two
  // letters would not be enough.
  for (const char* narrow : {"", "C", "C.UTF-8", "en_US.UTF-8", "ru_RU.UTF-8", "jam"}) {
    EXPECT_EQ(AmbiguousWidthOfLocale(narrow), AmbiguousWidth::kNarrow) << narrow;
  }
}

TEST(UnicodeNormalForms, ComposeAndFoldKeepingBytesThatAreNotUtf8) {
  EXPECT_EQ(ComposeNfc("cafe\xcc\x81"), "caf\xc3\xa9");
  // FFh stays in its place and the letters on both sides of it are still composed.
  EXPECT_EQ(ComposeNfc("e\xcc\x81\xff"
                       "e\xcc\x81"),
            "\xc3\xa9\xff\xc3\xa9");
  EXPECT_EQ(FoldCase("\xd0\x9f\xd1\x80\xd0\x98\xd0\x92\xd0\x95\xd0\xa2"),  // ПрИВЕТ
            "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82");           // привет
  // Folding may change the number of letters: the one letter C3h 9Fh becomes "ss".
  EXPECT_EQ(FoldCase("Stra\xc3\x9f"
                     "e"),
            "strasse");
  EXPECT_EQ(FoldCase("AB\xff"
                     "C"),
            "ab\xff"
            "c");
}

}  // namespace
}  // namespace quire::unicode
