/*
 * Both scans run in two stages over one position. The vector stage takes whole steps of 16 bytes
 * and moves the caller's `from` past what it has ruled out; the byte loop then finishes from
 * there, so it handles the short tail, or the whole range where SSE2 is absent. The public
 * functions clamp `before` first, and the vector loads rely on that clamp to stay inside the
 * bytes.
 */
#include "text/byte_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quire::text {
namespace {

constexpr size_t npos = std::string_view::npos;

uint8_t Raised(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

// Only the text is raised here, so a needle holding a..z would never match. The caller makes sure
// that needle.size() bytes can be read at `at`.
bool MatchesAt(const char* at, std::string_view needle) {
  for (size_t i = 0; i < needle.size(); ++i) {
    if (Raised(static_cast<uint8_t>(at[i])) != static_cast<uint8_t>(needle[i])) return false;
  }
  return true;
}

bool UnsureAt(std::string_view bytes, size_t i, const UnsureBytes& rules) {
  const auto c = static_cast<uint8_t>(bytes[i]);
  const bool next = i + 1 < bytes.size();
  const auto after = next ? static_cast<uint8_t>(bytes[i + 1]) : uint8_t{0};
  if (c < 0x20 || c == 0x7F) {
    if (c == '\n') return false;
    if (c == '\t') return rules.tabs;
    if (c == '\r') return rules.crBeforeLf || !next || after != '\n';
    return true;
  }
  if (c < 0x80) return false;
  if (rules.high) return true;
  // C2h with 80h to 9Fh after it is the UTF-8 form of the C1 controls U+0080 to U+009F; C2h A9h, a
  // printable sign, passes this rule.
  return rules.c1 && c == 0xC2 && (!next || (after >= 0x80 && after <= 0x9F));
}

#if defined(__SSE2__)

uint8_t Lowered(uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c;
}

__m128i Load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The needle's first and last bytes in both cases, made once for a scan.
struct Ends {
  explicit Ends(std::string_view needle)
      : first(_mm_set1_epi8(needle.front())),
        firstLow(_mm_set1_epi8(static_cast<char>(Lowered(static_cast<uint8_t>(needle.front()))))),
        last(_mm_set1_epi8(needle.back())),
        lastLow(_mm_set1_epi8(static_cast<char>(Lowered(static_cast<uint8_t>(needle.back()))))) {}
  __m128i first, firstLow, last, lastLow;
};

// Candidates are the starts whose first and last bytes match; the bytes between are compared then.
size_t VectorMatch(std::string_view bytes, size_t& from, size_t before, std::string_view needle) {
  const Ends ends(needle);
  const size_t tail = needle.size() - 1;
  // The second load reads up to from + tail + 15, which the clamp in FirstMatch keeps inside: with
  // 100 bytes and a needle of 5, before is at most 96, from at most 80, and the load ends at byte
  // 99.
  for (; from + 16 <= before; from += 16) {
    const __m128i head = Load(bytes.data() + from), end = Load(bytes.data() + from + tail);
    const __m128i heads =
        _mm_or_si128(_mm_cmpeq_epi8(head, ends.first), _mm_cmpeq_epi8(head, ends.firstLow));
    const __m128i lasts =
        _mm_or_si128(_mm_cmpeq_epi8(end, ends.last), _mm_cmpeq_epi8(end, ends.lastLow));
    // Bit n stands for the start from + n. Clearing the lowest set bit each time tries the
    // candidates in rising order, so the first full match is the earliest.
    for (auto bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(heads, lasts))); bits;
         bits &= bits - 1) {
      const size_t at = from + static_cast<size_t>(std::countr_zero(bits));
      if (MatchesAt(bytes.data() + at, needle)) return at;
    }
  }
  return npos;
}

// The rules as masks, and the bytes compared with, made once for a scan so that the test of 16
// bytes takes no branch.
struct UnsureMasks {
  // Where tabs are unsure, the tab lane holds a second newline instead, so a tab matches nothing
  // safe and stays among the controls.
  explicit UnsureMasks(const UnsureBytes& rules)
      : tab(_mm_set1_epi8(rules.tabs ? '\n' : '\t')),
        crBeforeLf(_mm_set1_epi8(rules.crBeforeLf ? 0 : -1)),
        high(_mm_set1_epi8(rules.high ? -1 : 0)),
        c1(_mm_set1_epi8(rules.c1 && !rules.high ? -1 : 0)) {}
  __m128i tab, crBeforeLf, high, c1;
  __m128i newline = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  __m128i lastControl = _mm_set1_epi8(0x1F), del = _mm_set1_epi8(0x7F);
  __m128i c2 = _mm_set1_epi8(static_cast<char>(0xC2)), x80 = _mm_set1_epi8(static_cast<char>(0x80));
  __m128i zero = _mm_setzero_si128();
};

// SSE2 compares bytes for order only as signed, so the unsigned test x <= limit is made from the
// minimum: it equals x just where x is not above the limit.
__m128i AtMost(__m128i x, __m128i limit) {
  return _mm_cmpeq_epi8(_mm_min_epu8(x, limit), x);
}

// The unsure bytes among the 16 at p, whose following bytes p + 1 ... p + 16 are all there.
[[gnu::always_inline]] inline uint32_t UnsureBits(const char* p, const UnsureMasks& m) {
  const __m128i v = Load(p), next = Load(p + 1);
  const __m128i crLf = _mm_and_si128(_mm_cmpeq_epi8(v, m.cr), _mm_cmpeq_epi8(next, m.newline));
  __m128i safe = _mm_or_si128(_mm_cmpeq_epi8(v, m.newline), _mm_cmpeq_epi8(v, m.tab));
  safe = _mm_or_si128(safe, _mm_andnot_si128(m.crBeforeLf, crLf));
  const __m128i control = _mm_or_si128(AtMost(v, m.lastControl), _mm_cmpeq_epi8(v, m.del));
  __m128i unsure = _mm_andnot_si128(safe, control);
  // As signed bytes, 80h to FFh are negative, so one comparison with zero finds them all.
  unsure = _mm_or_si128(unsure, _mm_and_si128(m.high, _mm_cmplt_epi8(v, m.zero)));
  // The subtraction wraps, which makes one comparison test both ends of the range: 80h to 9Fh
  // become 0 to 1Fh, while 7Fh becomes FFh and A0h becomes 20h, both above the limit.
  const __m128i c1 =
      _mm_and_si128(_mm_cmpeq_epi8(v, m.c2), AtMost(_mm_sub_epi8(next, m.x80), m.lastControl));
  unsure = _mm_or_si128(unsure, _mm_and_si128(m.c1, c1));
  return static_cast<uint32_t>(_mm_movemask_epi8(unsure));
}

// Four lanes a step, looked into one by one only where one of them holds an unsure byte.
size_t VectorUnsure(std::string_view bytes, size_t& from, size_t before, const UnsureBytes& rules) {
  const UnsureMasks masks(rules);
  // The extra byte in 65 is the one after the last lane, which the load at p + 1 reads.
  for (; from + 64 <= before && from + 65 <= bytes.size(); from += 64) {
    const char* p = bytes.data() + from;
    const uint32_t any = UnsureBits(p, masks) | UnsureBits(p + 16, masks) |
                         UnsureBits(p + 32, masks) | UnsureBits(p + 48, masks);
    // Leaving without advancing `from` lets the loop below go over these 64 bytes again and find
    // which byte it was.
    if (any != 0) break;
  }
  for (; from + 16 <= before && from + 17 <= bytes.size(); from += 16) {
    if (const uint32_t bits = UnsureBits(bytes.data() + from, masks)) {
      return from + static_cast<size_t>(std::countr_zero(bits));
    }
  }
  return npos;
}

#else

size_t VectorMatch(std::string_view, size_t&, size_t, std::string_view) {
  return npos;
}

size_t VectorUnsure(std::string_view, size_t&, size_t, const UnsureBytes&) {
  return npos;
}

#endif

}  // namespace

size_t FirstMatch(std::string_view bytes, size_t from, size_t before, std::string_view needle) {
  if (needle.empty() || bytes.size() < needle.size()) return npos;
  // The last start that leaves room for the needle is size minus needle: 10 bytes and a needle of
  // 3 give starts 0 to 7, so before is at most 8. The size test above keeps this subtraction from
  // wrapping.
  before = std::min(before, bytes.size() - needle.size() + 1);
  if (const size_t found = VectorMatch(bytes, from, before, needle); found != npos) return found;
  for (; from < before; ++from) {
    if (MatchesAt(bytes.data() + from, needle)) return from;
  }
  return npos;
}

size_t FirstUnsure(std::string_view bytes, size_t from, size_t before, const UnsureBytes& rules) {
  before = std::min(before, bytes.size());
  if (const size_t found = VectorUnsure(bytes, from, before, rules); found != npos) return found;
  // The last byte of `bytes` is always left to this loop, as the vector steps need a following
  // byte for each one they test.
  for (; from < before; ++from) {
    if (UnsureAt(bytes, from, rules)) return from;
  }
  return npos;
}

}  // namespace quire::text
