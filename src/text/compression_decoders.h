// One decoder per compression format, each over the library made for it, behind one interface
// that DecompressStream drives: a step takes what input it can and writes what output fits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "text/decompress_stream.h"

namespace quire {

// The most memory a stream may ask for (xz's dictionary, zstd's window): what the largest
// presets of both tools need, and far from what a hostile header could ask.
inline constexpr int kMostWindowLog = 27;
inline constexpr size_t kMostDecoderMemory = size_t{1} << kMostWindowLog;  // 128 MiB

struct DecodeStep {
  enum class Result {
    Going,      // more to come (a step that took and made nothing needs more input)
    StreamEnd,  // one stream (a gzip member, a zstd frame, ...) ended
    Corrupt,    // the data is not of the format
    TooLarge,   // the stream needs more memory than kMostDecoderMemory
  };
  size_t taken = 0;  // input bytes used
  size_t made = 0;   // output bytes written
  Result result = Result::Going;
};

class CompressionDecoder {
 public:
  virtual ~CompressionDecoder() = default;
  // Decodes from in into out; lastInput: no input follows in. Throws std::bad_alloc when the
  // library runs out of memory.
  virtual DecodeStep Step(std::span<const uint8_t> in, std::span<uint8_t> out, bool lastInput) = 0;
  // Makes ready for a stream that follows one that ended.
  virtual void Restart() = 0;
};

// The decoder for a kind other than None.
std::unique_ptr<CompressionDecoder> MakeDecoder(Compression kind);

}  // namespace quire
