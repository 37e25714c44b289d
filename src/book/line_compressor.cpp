/*
 * The constructor indexes the usable fragments by their first two characters; Compress only reads
 * that index. It walks a line backwards to price each suffix after the prefix, then forwards to
 * write the recorded choices.
 */
#include "book/line_compressor.h"

#include <algorithm>

#include "book/fragment_table.h"
#include "book/text_decoder.h"

namespace quire {

// With 65537 slots, pairStart_[pair + 1] exists even for pair FFFFh; a byte holds any count, as
// there are at most 128 candidates.
LineCompressor::LineCompressor(uint8_t pageBreakChar) : pairStart_(Pair(0xFF, 0xFF) + 2, 0) {
  for (int code = kFirstFragmentCode; code <= kLastFragmentCode; ++code) {
    const std::string_view entry = FragmentText(static_cast<uint8_t>(code));
    // An entry under two characters saves nothing and has no full pair to index.
    if (entry.size() < 2 || entry.find(static_cast<char>(pageBreakChar)) != entry.npos) continue;
    Candidate candidate{static_cast<uint8_t>(code), static_cast<uint8_t>(entry.size()), {}};
    std::copy(entry.begin(), entry.end(), candidate.chars);
    candidates_.push_back(candidate);
  }
  const auto pair = [](const Candidate& c) {
    return Pair(static_cast<uint8_t>(c.chars[0]), static_cast<uint8_t>(c.chars[1]));
  };
  std::stable_sort(candidates_.begin(), candidates_.end(),
                   [&](const Candidate& a, const Candidate& b) { return pair(a) < pair(b); });
  for (const Candidate& c : candidates_)
    ++pairStart_[pair(c) + 1];
  // Running sums turn the counts, stored one slot late, into starts.
  for (size_t p = 1; p < pairStart_.size(); ++p)
    pairStart_[p] = static_cast<uint8_t>(pairStart_[p] + pairStart_[p - 1]);
}

bool LineCompressor::Matches(const Candidate& c, std::string_view text) {
  for (size_t k = 2; k < c.length; ++k) {
    if (text[k] != c.chars[k]) return false;
  }
  return true;
}

std::string LineCompressor::Compress(std::string_view text) const {
  const size_t prefix = ReadLinePrefix(text).length;
  const size_t n = text.size();
  // cost[i]: fewest bytes for text[i..n); choice[i]: the fragment code taken at i, 0 for a byte.
  std::vector<uint32_t> cost(n + 1, 0);
  std::vector<uint8_t> choice(n + 1, 0);
  for (size_t i = n; i-- > prefix;) {
    cost[i] = cost[i + 1] + 1;
    if (i + 1 == n) continue;
    const size_t pair = Pair(static_cast<uint8_t>(text[i]), static_cast<uint8_t>(text[i + 1]));
    for (size_t k = pairStart_[pair]; k < pairStart_[pair + 1]; ++k) {
      const Candidate& c = candidates_[k];
      // The length test comes first: it keeps the cost lookup and Matches inside the line. For
      // "tion" with no prefix, cost[0] begins at 3, 82h lowers it to 1, and BDh "ti", at 2, is
      // passed over.
      if (c.length > n - i || cost[i + c.length] + 1 >= cost[i] || !Matches(c, text.substr(i)))
        continue;
      cost[i] = cost[i + c.length] + 1;
      choice[i] = c.code;
    }
  }
  std::string stored(text.substr(0, prefix));
  for (size_t i = prefix; i < n;) {
    if (choice[i] != 0) {
      stored.push_back(static_cast<char>(choice[i]));
      // Lands on the suffix whose cost this choice was priced with.
      i += FragmentText(choice[i]).size();
    } else {
      stored.push_back(text[i++]);
    }
  }
  return stored;
}

}  // namespace quire
