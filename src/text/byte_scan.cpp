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
  return rules.c1 && c == 0xC2 && (!next || (after >= 0x80 && after <= 0x9F));
}

#if defined(__SSE2__)

uint8_t Lowered(uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c;
}

__m128i Load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__m128i Either(__m128i v, uint8_t a, uint8_t b) {
  return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(a))),
                      _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(b))));
}

// Candidates are the starts whose first and last bytes match; the bytes between are compared then.
size_t VectorMatch(std::string_view bytes, size_t& from, size_t before, std::string_view needle) {
  const auto first = static_cast<uint8_t>(needle.front()),
             last = static_cast<uint8_t>(needle.back());
  const size_t tail = needle.size() - 1;
  for (; from + 16 <= before; from += 16) {
    const __m128i heads = Either(Load(bytes.data() + from), first, Lowered(first));
    const __m128i ends = Either(Load(bytes.data() + from + tail), last, Lowered(last));
    for (auto bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(heads, ends))); bits;
         bits &= bits - 1) {
      const size_t at = from + static_cast<size_t>(std::countr_zero(bits));
      if (MatchesAt(bytes.data() + at, needle)) return at;
    }
  }
  return npos;
}

// The unsure bytes among the 16 at p, whose following bytes p + 1 ... p + 16 are all there.
uint32_t UnsureBits(const char* p, const UnsureBytes& rules) {
  const __m128i v = Load(p), next = Load(p + 1);
  const auto equal = [](__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
  const auto atMost = [](__m128i x, char c) {
    return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(c)), x);
  };
  __m128i unsure = _mm_or_si128(atMost(v, 0x1F), equal(v, 0x7F));
  unsure = _mm_andnot_si128(equal(v, '\n'), unsure);
  if (!rules.tabs) unsure = _mm_andnot_si128(equal(v, '\t'), unsure);
  if (!rules.crBeforeLf) {
    unsure = _mm_andnot_si128(_mm_and_si128(equal(v, '\r'), equal(next, '\n')), unsure);
  }
  if (rules.high) {
    unsure = _mm_or_si128(unsure, _mm_cmplt_epi8(v, _mm_setzero_si128()));
  } else if (rules.c1) {
    const __m128i c1 = atMost(_mm_sub_epi8(next, _mm_set1_epi8(static_cast<char>(0x80))), 0x1F);
    unsure = _mm_or_si128(unsure, _mm_and_si128(equal(v, static_cast<char>(0xC2)), c1));
  }
  return static_cast<uint32_t>(_mm_movemask_epi8(unsure));
}

size_t VectorUnsure(std::string_view bytes, size_t& from, size_t before, const UnsureBytes& rules) {
  for (; from + 16 <= before && from + 17 <= bytes.size(); from += 16) {
    if (const uint32_t bits = UnsureBits(bytes.data() + from, rules)) {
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
  for (; from < before; ++from) {
    if (UnsureAt(bytes, from, rules)) return from;
  }
  return npos;
}

}  // namespace quire::text
