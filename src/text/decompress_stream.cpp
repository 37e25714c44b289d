/*
 * Tells a format by its first bytes and runs the matching decoder over input that the caller lends
 * piece by piece. Pull repeats Step until the output is full, the input is used up, or the data
 * ends or fails. The flags carry the state between calls: starved_ opens the way for Feed,
 * finished_ makes running dry final, and going_ turns false for good at the end or at an error. A
 * new stream starts out starved, so Feed may come before the first Pull.
 */
#include "text/decompress_stream.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "text/compression_decoders.h"

namespace quire {
namespace {

// The size test comes first because std::equal reads as many bytes as the mark has.
bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> mark) {
  return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

// bzip2's "BZh" and block size are plain letters a text may start with: the mark of the first
// block, or of the end of an empty stream, must follow.
bool IsBzip2(std::span<const uint8_t> start) {
  // Four bytes of header and a mark of six make the ten of kCompressionMagicLength; the length
  // test also keeps start[3] within the span.
  if (!StartsWith(start, {'B', 'Z', 'h'}) || start.size() < kCompressionMagicLength) return false;
  if (start[3] < '1' || start[3] > '9') return false;
  const std::span<const uint8_t> next = start.subspan(4);
  return StartsWith(next, {0x31, 0x41, 0x59, 0x26, 0x53, 0x59}) ||
         StartsWith(next, {0x17, 0x72, 0x45, 0x38, 0x50, 0x90});
}

// zstd's frame, or one of its skippable frames (0x184D2A50 to 0x184D2A5F, little-endian).
bool IsZstd(std::span<const uint8_t> start) {
  return StartsWith(start, {0x28, 0xB5, 0x2F, 0xFD}) ||
         (start.size() >= 4 && (start[0] & 0xF0) == 0x50 &&
          StartsWith(start.subspan(1), {0x2A, 0x4D, 0x18}));
}

// Only text is folded, so suffix must be given in lower case: "A.GZ" ends with ".gz", since 'G' +
// 32 is 'g'.
bool EndsWithCaseBlind(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char s, char t) {
           return s == (t >= 'A' && t <= 'Z' ? static_cast<char>(t + 32) : t);
         });
}

}  // namespace

Compression DetectCompression(std::span<const uint8_t> start) {
  if (StartsWith(start, {0x1F, 0x8B, 0x08})) return Compression::Gzip;
  if (StartsWith(start, {0xFD, '7', 'z', 'X', 'Z', 0x00})) return Compression::Xz;
  if (IsZstd(start)) return Compression::Zstd;
  if (IsBzip2(start)) return Compression::Bzip2;
  return Compression::None;
}

std::string_view CompressionName(Compression kind) {
  switch (kind) {
    case Compression::Gzip:
      return "gzip";
    case Compression::Xz:
      return "xz";
    case Compression::Zstd:
      return "zstd";
    case Compression::Bzip2:
      return "bzip2";
    case Compression::None:
      break;
  }
  return "uncompressed";
}

std::string WithoutCompressionSuffix(std::string_view path) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0: the whole path is the base.
  const std::string_view base = path.substr(path.find_last_of('/') + 1);
  for (std::string_view suffix : {".gz", ".xz", ".zst", ".bz2"}) {
    // The base must be longer than the suffix, so a file named just ".gz" keeps its name.
    if (base.size() > suffix.size() && EndsWithCaseBlind(base, suffix))
      return std::string(path.substr(0, path.size() - suffix.size()));
  }
  return std::string(path);
}

DecompressStream::DecompressStream(Compression kind) : kind_(kind), decoder_(MakeDecoder(kind)) {
  if (decoder_ == nullptr) throw std::invalid_argument("no decoder for uncompressed data");
}

// Defined here, where CompressionDecoder is a complete type, as unique_ptr needs to delete it.
DecompressStream::~DecompressStream() = default;

void DecompressStream::Feed(std::span<const uint8_t> compressed) {
  if (!NeedsInput()) throw std::logic_error("compressed bytes fed before the last were used");
  input_ = compressed;
  starved_ = false;
}

void DecompressStream::FinishInput() {
  finished_ = true;
  starved_ = false;
}

// When out fills up exactly at the end of the data, going_ is still true: Ended turns true only in
// a further Pull, which gives 0.
size_t DecompressStream::Pull(std::span<uint8_t> out) {
  size_t made = 0;
  while (going_ && made < out.size() && Step(out, made)) {
  }
  return made;
}

bool DecompressStream::Step(std::span<uint8_t> out, size_t& made) {
  // Between streams, running out of input after FinishInput is a proper end and not a truncation;
  // input of no bytes at all ends the same way.
  if (!inStream_) {
    if (input_.empty()) {
      if (finished_) {
        going_ = false;
      } else {
        starved_ = true;
      }
      return false;
    }
    // The restart waits until bytes follow, so the last stream is not followed by a needless
    // set-up.
    if (restart_) decoder_->Restart();
    inStream_ = true;
  }
  const DecodeStep step = decoder_->Step(input_, out.subspan(made), finished_);
  input_ = input_.subspan(step.taken);
  made += step.made;
  switch (step.result) {
    case DecodeStep::Result::StreamEnd:
      // Returning true lets Pull go on at once: bytes left in input_ are read as the start of
      // another stream.
      inStream_ = false;
      restart_ = true;
      return true;
    case DecodeStep::Result::Corrupt:
      Fail("corrupt " + Name() + " data");
      return false;
    case DecodeStep::Result::TooLarge:
      Fail(Name() + " data needing more than " + std::to_string(kMostDecoderMemory >> 20) +
           " MiB of memory");
      return false;
    case DecodeStep::Result::Going:
      break;
  }
  // Pull calls only while out has room, so a step that moved nothing cannot be blamed on a full
  // buffer.
  if (step.taken > 0 || step.made > 0) return true;
  // The decoder can do no more with what it has: it waits for input, or the input has ended
  // inside a stream.
  if (!finished_ && input_.empty()) {
    starved_ = true;
  } else {
    // Before FinishInput, bytes that the decoder will not take are corrupt; after it, a standstill
    // counts as truncated, whether or not bytes are left.
    Fail((finished_ ? "truncated " : "corrupt ") + Name() + " data");
  }
  return false;
}

std::string DecompressStream::Name() const {
  return std::string(CompressionName(kind_));
}

void DecompressStream::Fail(std::string message) {
  error_ = std::move(message);
  going_ = false;
}

}  // namespace quire
