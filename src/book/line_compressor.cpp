/*
 * Turns a text line into its shortest stored form in two passes: a backward one prices each
 * suffix, then a forward one follows the recorded choices and emits codes or plain bytes.
 */
#include "book/line_compressor.h"

#include "book/fragment_table.h"
#include "book/text_decoder.h"

namespace quire {

LineCompressor::LineCompressor(uint8_t pageBreakChar) {
  for (int code = kFirstFragmentCode; code <= kLastFragmentCode; ++code) {
    const std::string_view entry = FragmentText(static_cast<uint8_t>(code));
    // An entry under two characters saves nothing, and an empty one has no entry[0] to index by.
    if (entry.size() < 2 || entry.find(static_cast<char>(pageBreakChar)) != entry.npos) continue;
    byFirstChar_[static_cast<uint8_t>(entry[0])].push_back(static_cast<uint8_t>(code));
  }
}

std::string LineCompressor::Compress(std::string_view text) const {
  const size_t prefix = ReadLinePrefix(text).length;
  const size_t n = text.size();
  // cost[i]: fewest bytes for text[i..n); choice[i]: the fragment code taken at i, 0 for a byte.
  std::vector<uint32_t> cost(n + 1, 0);
  std::vector<uint8_t> choice(n + 1, 0);
  // Going backward, the costs of all shorter suffixes are final before they are read.
  for (size_t i = n; i-- > prefix;) {
    cost[i] = cost[i + 1] + 1;
    for (const uint8_t code : byFirstChar_[static_cast<uint8_t>(text[i])]) {
      const std::string_view entry = FragmentText(code);
      // substr clips at the line's end, so an overlong entry fails the comparison before cost is
      // indexed past n. For "tion", a plain "t" costs 3 and code 82h costs 1.
      if (text.substr(i, entry.size()) == entry && cost[i + entry.size()] + 1 < cost[i]) {
        cost[i] = cost[i + entry.size()] + 1;
        choice[i] = code;
      }
    }
  }
  std::string stored(text.substr(0, prefix));
  for (size_t i = prefix; i < n;) {
    if (choice[i] != 0) {
      stored.push_back(static_cast<char>(choice[i]));
      i += FragmentText(choice[i]).size();
    } else {
      stored.push_back(text[i++]);
    }
  }
  return stored;
}

}  // namespace quire
