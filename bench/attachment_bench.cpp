// Start-up's reading of the attached book: the CRC-32 of one image (eight bytes a step, beside
// the byte-at-a-time table it replaced), and the whole read of a book executable's book section
// from its file (section table, head, one read of the image, checksum).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "book/book_builder.h"
#include "book/book_loader.h"

namespace quire {
namespace {

std::vector<uint8_t> Image() {
  return BookBuilder().Line("a line of the benchmark").Build();
}

void BM_Crc32OfAnImage(benchmark::State& state) {
  const std::vector<uint8_t> image = Image();
  for (auto _ : state)
    benchmark::DoNotOptimize(Crc32(image));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_Crc32OfAnImage);

void BM_Crc32ByteAtATime(benchmark::State& state) {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  const std::vector<uint8_t> image = Image();
  for (auto _ : state) {
    uint32_t c = 0xFFFFFFFFu;
    for (const uint8_t b : image)
      c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    benchmark::DoNotOptimize(c ^ 0xFFFFFFFFu);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_Crc32ByteAtATime);

void BM_ReadAttachedImageFromABookExecutable(benchmark::State& state) {
  std::ifstream self("/proc/self/exe", std::ios::binary);
  const std::vector<uint8_t> program(std::istreambuf_iterator<char>(self), {});
  const std::vector<uint8_t> book = AttachBooks(program, {{{Image(), "bench.qb"}}});
  const std::string path = "/tmp/quire_attachment_bench_" + std::to_string(::getpid());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(book.data()), static_cast<std::streamsize>(book.size()));
  for (auto _ : state) {
    Attachment found = ReadAttachmentFile(path);
    if (found.status != Attachment::Status::Found) state.SkipWithError(found.error.c_str());
    benchmark::DoNotOptimize(found.books[0].image.data());
  }
  ::unlink(path.c_str());
}
BENCHMARK(BM_ReadAttachedImageFromABookExecutable);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
