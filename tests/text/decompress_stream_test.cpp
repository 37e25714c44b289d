/*
 * Checks format detection, the suffix rule and DecompressStream on data compressed in memory by
 * the test helpers. Decompress drives the stream in one loop: it feeds a piece when the stream
 * asks for input, tells it when the data has run out, and otherwise pulls a piece, until the
 * stream ends, fails or reaches the caller's cap. The tests compare the Pulled record it returns
 * with the source text, the expected error or the cap. Two headers are patched by hand to ask for
 * too much memory, and the process's peak memory is read around a capped run.
 */
#include "text/decompress_stream.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "text/compressors.h"

namespace quire {
namespace {

using testing::Bytes;
using testing::Compressed;

constexpr std::array kKinds = {Compression::Gzip, Compression::Xz, Compression::Zstd,
                               Compression::Bzip2};

Bytes Of(std::string_view text) {
  return {text.begin(), text.end()};
}

// A text of many different lines: long enough for several of the formats' blocks.
std::string SampleText() {
  // Lines of about 41 bytes, some 800 KB in all. 7919 and 100003 are both prime, so the 20000
  // numbers differ and no line repeats.
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "line " + std::to_string(i * 7919 % 100003) + " of the sample, kept as it was\n";
  return text;
}

// What one run of Decompress gave. A run that stops at its cap with data still to come leaves
// error empty and ended false.
struct Pulled {
  std::string text;  // kept only when there is no cap
  size_t total = 0;  // bytes pulled
  size_t zeros = 0;  // of which zero bytes
  std::string error;
  bool ended = false;
  size_t largestPull = 0;  // the most bytes one pull gave
};

// Decompresses as a reader of a pipe does: compressed pieces of feedSize, decompressed pieces
// of pullSize, stopping at cap bytes.
Pulled Decompress(Compression kind, const Bytes& data, size_t feedSize, size_t pullSize,
                  size_t cap = std::numeric_limits<size_t>::max()) {
  DecompressStream stream(kind);
  Pulled pulled;
  Bytes piece(pullSize);
  size_t fed = 0;
  while (!stream.Ended() && stream.Error().empty() && pulled.total < cap) {
    if (stream.NeedsInput()) {
      // An empty piece means the data has run out: 10 bytes in pieces of 4 are fed as 4, 4 and 2,
      // and the next request for input gets FinishInput.
      const size_t size = std::min(feedSize, data.size() - fed);
      size == 0 ? stream.FinishInput() : stream.Feed({data.data() + fed, size});
      fed += size;
      continue;
    }
    // The request is cut to what the cap still allows, so total cannot pass it: with 100 bytes
    // left and pieces of 4096, 100 are asked for.
    const size_t made =
        stream.Pull(std::span(piece).first(std::min(pullSize, cap - pulled.total)));
    const auto end = piece.begin() + static_cast<std::ptrdiff_t>(made);
    pulled.largestPull = std::max(pulled.largestPull, made);
    pulled.zeros += static_cast<size_t>(std::count(piece.begin(), end, 0));
    // A capped run keeps no text; its own copy would otherwise count in the memory the bomb test
    // measures.
    if (cap == std::numeric_limits<size_t>::max()) pulled.text.append(piece.begin(), end);
    pulled.total += made;
  }
  pulled.error = stream.Error();
  pulled.ended = stream.Ended();
  return pulled;
}

std::string NameOf(Compression kind) {
  return std::string(CompressionName(kind));
}

TEST(DetectCompression, TellsEachKindByItsFirstBytesAndNothingElse) {
  for (Compression kind : kKinds)
    EXPECT_EQ(DetectCompression(Compressed(kind, "some text\n")), kind) << NameOf(kind);
  // An empty bzip2 stream has no block, so its four-byte header is followed by the end-of-stream
  // mark instead of a block's mark.
  EXPECT_EQ(DetectCompression(Compressed(Compression::Bzip2, "")), Compression::Bzip2);
  struct Case {
    std::string_view start;
    Compression kind;
  };
  for (const Case& c : {
           // The first two are zstd skippable frames, whose first byte runs from 0x50 to 0x5F;
           // 0x60 is just outside. The others stop short of a full mark or break one byte of it:
           // gzip with a method other than 8, bzip2 with level 0 or without the last Y. Lengths
           // are given where a text holds NUL bytes, and the xz mark is split because "\xfd7"
           // would be read as one escape.
           Case{std::string_view("\x50\x2a\x4d\x18\x04\0\0\0", 8), Compression::Zstd},
           Case{std::string_view("\x5f\x2a\x4d\x18", 4), Compression::Zstd},
           Case{"", Compression::None},
           Case{"plain text\n", Compression::None},
           Case{"\x1f\x8b", Compression::None},
           Case{"\x1f\x8b\x07 other method", Compression::None},
           Case{std::string_view("\xfd"
                                 "7zXZ",
                                 5),
                Compression::None},
           Case{"\x28\xb5\x2f", Compression::None},
           Case{"\x60\x2a\x4d\x18", Compression::None},
           Case{"BZh91AY&S", Compression::None},
           Case{"BZh9 is how a text may start", Compression::None},
           Case{"BZh01AY&SY", Compression::None},
           Case{"PK\x03\x04 a zip archive", Compression::None},
       }) {
    EXPECT_EQ(DetectCompression(Of(c.start)), c.kind) << c.start;
  }
}

TEST(WithoutCompressionSuffix, LeavesTheNameThatTellsTheKindOfText) {
  struct Case {
    std::string_view path;
    std::string_view name;
  };
  // One suffix is taken off, whatever its case, and only from the end of the path. "dir/.gz" keeps
  // it, since no file name would be left.
  for (const Case& c : {
           Case{"/usr/share/doc/quire/README.md.gz", "/usr/share/doc/quire/README.md"},
           Case{"ls.1.xz", "ls.1"},
           Case{"log.zst", "log"},
           Case{"notes.qb.bz2", "notes.qb"},
           Case{"SHOUT.TXT.GZ", "SHOUT.TXT"},
           Case{"archive.tar.gz", "archive.tar"},
           Case{"a.gz.txt", "a.gz.txt"},
           Case{"plain", "plain"},
           Case{"dir/.gz", "dir/.gz"},
           Case{"dir.gz/file", "dir.gz/file"},
           Case{"file.tgz", "file.tgz"},
       }) {
    EXPECT_EQ(WithoutCompressionSuffix(c.path), c.name) << c.path;
  }
}

TEST(DecompressStream, GivesTheTextBackInAnyPiecesWithNoPullLargerThanAsked) {
  const std::string text = SampleText();
  struct Pieces {
    size_t feed;
    size_t pull;
  };
  for (Compression kind : kKinds) {
    const Bytes data = Compressed(kind, text);
    // Feeding 1 byte at a time splits every header and trailer; pulling 1 byte at a time leaves
    // output waiting between calls; the last pair feeds the whole data at once.
    for (Pieces p : {Pieces{1, 4096}, Pieces{7, 1}, Pieces{4096, 13}, Pieces{data.size(), 65536}}) {
      const Pulled pulled = Decompress(kind, data, p.feed, p.pull);
      const std::string which =
          NameOf(kind) + " feed " + std::to_string(p.feed) + " pull " + std::to_string(p.pull);
      EXPECT_TRUE(pulled.ended) << which << ": " << pulled.error;
      EXPECT_EQ(pulled.text, text) << which;
      EXPECT_LE(pulled.largestPull, p.pull) << which;
    }
  }
}

TEST(DecompressStream, ReadsStreamsOneAfterAnotherAsOneAndAnEmptyStreamAsNothing) {
  for (Compression kind : kKinds) {
    Bytes data = Compressed(kind, "first part\n");
    const Bytes second = Compressed(kind, "second part\n");
    data.insert(data.end(), second.begin(), second.end());
    // With pieces of 5 bytes, the end of one stream and the start of the next may arrive in the
    // same piece.
    const Pulled joined = Decompress(kind, data, 5, 3);
    EXPECT_TRUE(joined.ended) << NameOf(kind) << ": " << joined.error;
    EXPECT_EQ(joined.text, "first part\nsecond part\n") << NameOf(kind);

    const Pulled empty = Decompress(kind, Compressed(kind, ""), 64, 64);
    EXPECT_TRUE(empty.ended) << NameOf(kind) << ": " << empty.error;
    EXPECT_EQ(empty.text, "") << NameOf(kind);
  }
}

TEST(DecompressStream, NamesTheFormatOfDataThatStopsShortOrIsDamaged) {
  const std::string text = SampleText();
  for (Compression kind : kKinds) {
    const Bytes whole = Compressed(kind, text);
    const std::string name = NameOf(kind);
    // Cut inside the opening header, in the middle, and with only the last byte of the trailer
    // gone; even then, with all the text possibly given already, the stream must not count as
    // ended.
    for (size_t keep : {size_t{4}, whole.size() / 2, whole.size() - 1}) {
      const Pulled cut = Decompress(kind, Bytes(whole.begin(), whole.begin() + keep), 100, 4096);
      EXPECT_EQ(cut.error, "truncated " + name + " data") << name << " cut to " << keep;
      EXPECT_FALSE(cut.ended) << name;
    }
    Bytes damaged = whole;
    // Flips four bits of the middle byte. Damage that still decodes is left to the format's
    // checksum, which for zstd is there because Compressor turns it on.
    damaged[damaged.size() / 2] ^= 0x55;
    EXPECT_EQ(Decompress(kind, damaged, 100, 4096).error, "corrupt " + name + " data") << name;

    Bytes trailed = whole;
    const std::string_view junk = "junk after the stream";
    trailed.insert(trailed.end(), junk.begin(), junk.end());
    // The whole text comes out before the error, so a caller keeps what preceded the junk.
    const Pulled trailing = Decompress(kind, trailed, 100, 4096);
    EXPECT_EQ(trailing.error, "corrupt " + name + " data") << name;
    EXPECT_EQ(trailing.text, text) << name;
  }
}

// The xz and zstd headers tell how much memory the stream needs; one that asks for more than
// the reader allows is refused before anything is allocated for it.
TEST(DecompressStream, RefusesAStreamThatAsksForMoreMemoryThanAllowed) {
  // xz: the dictionary size of the first block's LZMA2 filter set to 4 GiB, the block header's
  // checksum made again.
  Bytes xz = Compressed(Compression::Xz, "some text\n");
  // The xz stream header takes 12 bytes, so the first block header starts here. Its first byte
  // holds its size in units of four bytes, less one: a stored 2 means 12 bytes, checksum included.
  constexpr size_t kBlock = 12;
  const size_t headerSize = (xz[kBlock] + 1) * 4;
  ASSERT_EQ(xz[kBlock + 1] & 0xC3, 0) << "one filter, no sizes";
  ASSERT_EQ(xz[kBlock + 2], 0x21) << "LZMA2";
  // The byte after the filter's id and property size is the dictionary size; 40 is the highest
  // code.
  xz[kBlock + 4] = 40;
  // The checksum covers the header without its own last four bytes and is stored low byte first.
  // Left as it was, it would make the header corrupt before its memory need mattered.
  const uLong check = crc32(0, xz.data() + kBlock, static_cast<uInt>(headerSize - 4));
  for (size_t i = 0; i < 4; ++i)
    xz[kBlock + headerSize - 4 + i] = static_cast<uint8_t>(check >> (8 * i));
  EXPECT_EQ(Decompress(Compression::Xz, xz, 4096, 4096).error,
            "xz data needing more than 128 MiB of memory");

  // zstd: a frame without its content size, whose window descriptor is set to 256 MiB.
  testing::Compressor compressor(Compression::Zstd);
  // Must come before Put, which writes the frame header. Without a content size the frame carries
  // a window descriptor, the byte patched below.
  compressor.LeaveOutZstdContentSize();
  compressor.Put(Of("some text\n"), true);
  Bytes zstd = compressor.Output();
  ASSERT_EQ(zstd[4] & 0xE0, 0) << "no single segment, no content size";
  // Byte 4 is the frame header descriptor, after the four magic bytes, and byte 5 the window
  // descriptor. Its upper five bits hold the exponent less 10, so 18 stands for 2^28 bytes, or 256
  // MiB.
  zstd[5] = (28 - 10) << 3;
  EXPECT_EQ(Decompress(Compression::Zstd, zstd, 4096, 4096).error,
            "zstd data needing more than 128 MiB of memory");
}

TEST(DecompressStream, RefusesUncompressedDataAndInputFedBeforeItIsWanted) {
  EXPECT_THROW(DecompressStream{Compression::None}, std::invalid_argument);
  const Bytes data = Compressed(Compression::Gzip, SampleText());
  DecompressStream stream(Compression::Gzip);
  stream.Feed(data);
  // Nothing has been pulled yet, so the first piece is still waiting and a second one is refused.
  EXPECT_FALSE(stream.NeedsInput());
  EXPECT_THROW(stream.Feed(data), std::logic_error);
}

// The peak resident memory of this process, in bytes.
size_t PeakResident() {
  // Linux gives ru_maxrss in KiB. The peak never falls, so the difference of two readings is how
  // far memory rose above all earlier use.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

// A decompression bomb (zeros compressed a thousandfold and more) pulled through small pieces
// up to a cap: the pull stops at the cap, and memory stays far below what the whole would take.
TEST(DecompressStream, StopsABombAtTheCallersCapInBoundedMemory) {
  struct Bomb {
    Compression kind;
    size_t mebibytes;
  };
  constexpr size_t kCap = size_t{8} << 20;
  constexpr size_t kMostGrowth = size_t{64} << 20;
  for (Bomb bomb : {Bomb{Compression::Gzip, 1024}, Bomb{Compression::Zstd, 1024},
                    Bomb{Compression::Xz, 256}, Bomb{Compression::Bzip2, 256}}) {
    const std::string name = NameOf(bomb.kind);
    const Bytes data = testing::CompressedZeros(bomb.kind, bomb.mebibytes);
    // Makes sure the data really is a bomb: 1024 MiB must compress to less than about 5.1 MiB.
    ASSERT_LT(data.size() * 200, bomb.mebibytes << 20) << name;
    // Read after the data is made, so that compressing it does not count as growth.
    const size_t before = PeakResident();
    const Pulled pulled = Decompress(bomb.kind, data, 512, 65536, kCap);
    EXPECT_LT(PeakResident() - before, kMostGrowth) << name;
    EXPECT_EQ(pulled.error, "") << name;
    EXPECT_FALSE(pulled.ended) << name;
    EXPECT_EQ(pulled.total, kCap) << name;
    EXPECT_EQ(pulled.zeros, kCap) << name;
  }
}

}  // namespace
}  // namespace quire
