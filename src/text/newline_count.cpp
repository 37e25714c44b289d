#include "text/newline_count.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quire::text {
namespace {

size_t CountTail(const char* p, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < n; ++i)
    count += p[i] == '\n' ? 1 : 0;
  return count;
}

#if defined(__SSE2__)

// Each of the four lanes of a step adds one per newline to a byte counter, which is summed into
// the total before it can pass 255.
size_t CountVectors(const char* p, size_t n, size_t& done) {
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  size_t total = 0;
  done = 0;
  while (n - done >= 64) {
    __m128i counts = zero;
    for (int step = 0; step < 63 && n - done >= 64; ++step, done += 64) {
      const auto* at = reinterpret_cast<const __m128i*>(p + done);
      for (int lane = 0; lane < 4; ++lane)
        counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(_mm_loadu_si128(at + lane), newline));
    }
    const __m128i sums = _mm_sad_epu8(counts, zero);
    total += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
  return total;
}

// The bits of the newlines among the 64 bytes at p.
uint64_t NewlineBits(const char* p) {
  const __m128i newline = _mm_set1_epi8('\n');
  uint64_t bits = 0;
  for (int lane = 0; lane < 4; ++lane) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + lane);
    bits |=
        static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, newline))))
        << (16 * lane);
  }
  return bits;
}

constexpr size_t kStep = 64;

#else

// Eight bytes a word: the top bit set in exactly the bytes that are newlines, then counted.
size_t CountVectors(const char* p, size_t n, size_t& done) {
  constexpr uint64_t kOnes = 0x0101010101010101, kLow = 0x7F7F7F7F7F7F7F7F;
  size_t total = 0;
  for (done = 0; n - done >= 8; done += 8) {
    uint64_t word = 0;
    std::memcpy(&word, p + done, 8);
    const uint64_t x = word ^ (kOnes * '\n');
    // A byte of x is zero exactly where the byte is a newline.
    const uint64_t zero = ~(((x & kLow) + kLow) | x | kLow);
    total += static_cast<size_t>(std::popcount(zero));
  }
  return total;
}

uint64_t NewlineBits(const char* p) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i)
    bits |= p[i] == '\n' ? uint64_t{1} << i : 0;
  return bits;
}

constexpr size_t kStep = 8;

#endif

}  // namespace

size_t CountNewlines(std::string_view bytes) {
  size_t done = 0;
  const size_t vectors = CountVectors(bytes.data(), bytes.size(), done);
  return vectors + CountTail(bytes.data() + done, bytes.size() - done);
}

// Runs of kRunBytes that hold fewer newlines than are still wanted are counted whole, without a
// bit count per step (a call of its own on processors without a population count instruction);
// the run that holds the one wanted is then looked through step by step.
size_t NthNewline(std::string_view bytes, size_t k, size_t* counted) {
  constexpr size_t kRunBytes = 1024;
  const size_t wanted = k;
  if (k == 0) {
    if (counted != nullptr) *counted = 0;
    return std::string_view::npos;
  }
  size_t at = 0;
  for (; bytes.size() - at >= kRunBytes; at += kRunBytes) {
    size_t done = 0;
    const size_t found = CountVectors(bytes.data() + at, kRunBytes, done);
    if (found >= k) break;
    k -= found;
  }
  for (; bytes.size() - at >= kStep; at += kStep) {
    uint64_t bits = NewlineBits(bytes.data() + at);
    const auto found = static_cast<size_t>(std::popcount(bits));
    if (found < k) {
      k -= found;
      continue;
    }
    for (; k > 1; --k)
      bits &= bits - 1;
    return at + static_cast<size_t>(std::countr_zero(bits));
  }
  for (; at < bytes.size(); ++at) {
    if (bytes[at] == '\n' && --k == 0) return at;
  }
  if (counted != nullptr) *counted = wanted - k;
  return std::string_view::npos;
}

}  // namespace quire::text
