// Compressed input read as a stream: gzip, xz, zstd and bzip2, told by their first bytes.
// Compressed bytes go in as they come, decompressed bytes come out in pieces no larger than the
// caller asks for, so memory stays bounded whatever the ratio; the caller counts the output and
// stops where its cap is (a decompression bomb ends there).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace quire {

enum class Compression { None, Gzip, Xz, Zstd, Bzip2 };

// How many first bytes DetectCompression needs to tell every kind.
inline constexpr size_t kCompressionMagicLength = 10;

// The compression that a file with these first bytes is in: None for any other file, and for
// fewer bytes than a kind's mark.
Compression DetectCompression(std::span<const uint8_t> start);

// The format's name as messages give it: "gzip", "xz", "zstd", "bzip2".
std::string_view CompressionName(Compression kind);

// The path without its compression suffix (.gz, .xz, .zst, .bz2, in any case): the name that
// tells what the decompressed text is (README.md.gz is Markdown). Any other path as it is.
std::string WithoutCompressionSuffix(std::string_view path);

class CompressionDecoder;

// One compressed input, of one kind, from its first byte. Feed compressed bytes when it
// NeedsInput, FinishInput at their end, and Pull decompressed bytes until it has Ended or
// failed (Error). Several streams one after another (gzip members, zstd frames, ...) read as
// one, as their tools read them.
class DecompressStream {
 public:
  // Throws std::invalid_argument for Compression::None.
  explicit DecompressStream(Compression kind);
  ~DecompressStream();
  DecompressStream(const DecompressStream&) = delete;
  DecompressStream& operator=(const DecompressStream&) = delete;

  // Whether Pull has given all the bytes fed so far can give: feed the next, or finish.
  bool NeedsInput() const { return going_ && starved_; }
  // The next compressed bytes, taken when NeedsInput; they stay the caller's and must stay valid
  // until it NeedsInput again.
  void Feed(std::span<const uint8_t> compressed);
  // No compressed bytes follow: Pull gives the rest, then the stream has Ended or, when the data
  // stops inside a stream, fails as truncated.
  void FinishInput();
  // Writes up to out.size() decompressed bytes to out and tells how many; fewer (0 too) when it
  // needs input, has ended or has failed.
  size_t Pull(std::span<uint8_t> out);

  bool Ended() const { return !going_ && error_.empty(); }
  // Why the data cannot be read ("corrupt gzip data", "truncated xz data", ...); empty while it
  // can.
  const std::string& Error() const { return error_; }

 private:
  // One step of the decoder into out; false when the pull stops here.
  bool Step(std::span<uint8_t> out, size_t& made);
  std::string Name() const;
  void Fail(std::string message);

  Compression kind_;
  std::unique_ptr<CompressionDecoder> decoder_;
  std::span<const uint8_t> input_;
  bool starved_ = true;    // every byte fed is used and the decoder gives no more
  bool finished_ = false;  // FinishInput was called
  bool inStream_ = false;  // a stream has begun and not ended
  bool restart_ = false;   // a stream has ended: the decoder starts afresh for the next
  bool going_ = true;      // neither ended nor failed
  std::string error_;
};

}  // namespace quire
