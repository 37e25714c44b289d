// The table form takes eight bytes a step (table k gives the CRC of a byte followed by k zero
// bytes). The folding form is the one of Intel's paper "Fast CRC Computation for Generic
// Polynomials Using PCLMULQDQ Instruction": four 128-bit lanes folded 64 bytes at a time, then
// into one lane, then to 64 bits and by a Barrett reduction to 32; its constants are the powers
// of x modulo the polynomial that the paper gives for this CRC, bit-reflected.
#include "book/crc32.h"

#include <array>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#if __has_include(<sys/platform/x86.h>)
// The header is written for C: its one word of C alone is given its C++ spelling.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <cpuid.h>
#endif
#endif

namespace quire {
namespace {

using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (size_t k = 1; k < tables.size(); ++k) {
    for (size_t n = 0; n < 256; ++n)
      tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
  }
  return tables;
}
constexpr CrcTables kCrcTables = MakeCrcTables();

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The running value c (bits inverted) after the bytes, from tables.
uint32_t TableCrc(uint32_t c, const uint8_t* p, size_t left) {
  for (; left >= 8; left -= 8, p += 8) {
    const uint32_t one = c ^ Le32(p);
    const uint32_t two = Le32(p + 4);
    c = kCrcTables[7][one & 0xFF] ^ kCrcTables[6][(one >> 8) & 0xFF] ^
        kCrcTables[5][(one >> 16) & 0xFF] ^ kCrcTables[4][one >> 24] ^ kCrcTables[3][two & 0xFF] ^
        kCrcTables[2][(two >> 8) & 0xFF] ^ kCrcTables[1][(two >> 16) & 0xFF] ^
        kCrcTables[0][two >> 24];
  }
  for (; left > 0; --left, ++p)
    c = kCrcTables[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c;
}

#if defined(__x86_64__)

constexpr size_t kFoldBlock = 64;

[[gnu::target("pclmul,sse4.1")]] __m128i Load(const uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// lane * (k's low half) + lane * (k's high half) + next: the step that moves a lane on.
[[gnu::target("pclmul,sse4.1")]] __m128i Fold(__m128i lane, __m128i k, __m128i next) {
  return _mm_xor_si128(
      _mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x00), _mm_clmulepi64_si128(lane, k, 0x11)),
      next);
}

// The running value c after `length` bytes, a multiple of 16 and at least 64, by folding.
[[gnu::target("pclmul,sse4.1")]] uint32_t FoldedCrc(uint32_t c, const uint8_t* p, size_t length) {
  const __m128i k1k2 = _mm_set_epi64x(0x01C6E41596, 0x0154442BD4);
  const __m128i k3k4 = _mm_set_epi64x(0x00CCAA009E, 0x01751997D0);
  const __m128i k5 = _mm_set_epi64x(0, 0x0163CD6124);
  const __m128i polyMu = _mm_set_epi64x(0x01F7011641, 0x01DB710641);
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
  __m128i x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
  p += kFoldBlock;
  length -= kFoldBlock;
  for (; length >= kFoldBlock; length -= kFoldBlock, p += kFoldBlock) {
    x1 = Fold(x1, k1k2, Load(p));
    x2 = Fold(x2, k1k2, Load(p + 16));
    x3 = Fold(x3, k1k2, Load(p + 32));
    x4 = Fold(x4, k1k2, Load(p + 48));
  }
  x1 = Fold(Fold(Fold(x1, k3k4, x2), k3k4, x3), k3k4, x4);
  for (; length >= 16; length -= 16, p += 16)
    x1 = Fold(x1, k3k4, Load(p));
  // 128 bits to 64, then to 32 with k5, then the Barrett reduction.
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4),
                     _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), polyMu, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), polyMu, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

// Taken from what the C library found of the processor when it started, where it tells: each
// query of the processor itself traps in a virtual machine and costs microseconds there (and
// __builtin_cpu_supports would link in the runtime's probe of every feature at every start).
// Else asked of the processor, once, when a checksum first needs it.
bool CanFold() {
#if __has_include(<sys/platform/x86.h>)
  return CPU_FEATURE_ACTIVE(PCLMULQDQ) && CPU_FEATURE_ACTIVE(SSE4_1);
#else
  static const bool can = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_PCLMUL) != 0 &&
           (ecx & bit_SSE4_1) != 0;
  }();
  return can;
#endif
}

#endif

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t c = 0xFFFFFFFFu;
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
#if defined(__x86_64__)
  if (left >= kFoldBlock && CanFold()) {
    const size_t folded = left & ~size_t{15};
    c = FoldedCrc(c, p, folded);
    p += folded;
    left -= folded;
  }
#endif
  return TableCrc(c, p, left) ^ 0xFFFFFFFFu;
}

}  // namespace quire
