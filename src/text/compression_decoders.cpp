/*
 * Wraps zlib, liblzma, libzstd and libbz2 behind one interface, with MakeDecoder choosing the
 * wrapper. A Step points the library at the caller's spans, makes one decoding call and turns the
 * library's code into a Result with the bytes taken and made. The library's state lives in the
 * object and carries a stream from step to step, while the spans are set anew at each call.
 * Running out of memory is thrown as std::bad_alloc and is not a Result. After StreamEnd, Restart
 * comes before the Step that begins another stream.
 */
#include "text/compression_decoders.h"

#define ZLIB_CONST
#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <limits>
#include <new>

namespace quire {
namespace {

using Result = DecodeStep::Result;

// zlib and libbz2 count in unsigned int: a larger span is taken in more than one step.
unsigned Counted(size_t size) {
  return static_cast<unsigned>(std::min<size_t>(size, std::numeric_limits<unsigned>::max()));
}

// The libraries count down what is left, so what was used is the difference: 100 bytes given and
// 30 left make 70 taken.
DecodeStep Done(size_t inGiven, size_t inLeft, size_t outGiven, size_t outLeft, Result result) {
  return {inGiven - inLeft, outGiven - outLeft, result};
}

// gzip, members one after another (gzip's own `cat a.gz b.gz`), through zlib.
class GzipDecoder final : public CompressionDecoder {
 public:
  GzipDecoder() {
    constexpr int kGzipWindow = 15 + 16;  // the largest window, a gzip header and trailer
    // Any failure here throws, so a decoder that exists has a state for its destructor to free.
    if (inflateInit2(&z_, kGzipWindow) != Z_OK) throw std::bad_alloc();
  }
  ~GzipDecoder() override { inflateEnd(&z_); }
  GzipDecoder(const GzipDecoder&) = delete;
  GzipDecoder& operator=(const GzipDecoder&) = delete;

  DecodeStep Step(std::span<const uint8_t> in, std::span<uint8_t> out, bool) override {
    z_.next_in = in.data();
    z_.avail_in = Counted(in.size());
    z_.next_out = out.data();
    z_.avail_out = Counted(out.size());
    // The clamped counts are kept, not in.size(): of a 5 GiB span zlib is offered 4294967295
    // bytes, and measuring from the full size would count the rest as taken.
    const unsigned inGiven = z_.avail_in;
    const unsigned outGiven = z_.avail_out;
    const int code = inflate(&z_, Z_NO_FLUSH);
    if (code == Z_MEM_ERROR) throw std::bad_alloc();
    // Z_BUF_ERROR only says that this call could move nothing. It becomes Going with 0 taken and 0
    // made, from which DecompressStream::Step tells a lack of input from bad data.
    const Result result = code == Z_OK || code == Z_BUF_ERROR ? Result::Going
                          : code == Z_STREAM_END              ? Result::StreamEnd
                                                              : Result::Corrupt;
    return Done(inGiven, z_.avail_in, outGiven, z_.avail_out, result);
  }
  // inflateReset keeps the allocated state and the gzip setting, so the next member costs no new
  // set-up.
  void Restart() override { inflateReset(&z_); }

 private:
  z_stream z_{};
};

// xz, concatenated streams and their padding taken by liblzma itself, which tells the end
// only once it is told that no input follows.
class XzDecoder final : public CompressionDecoder {
 public:
  XzDecoder() { Start(); }
  ~XzDecoder() override { lzma_end(&s_); }
  XzDecoder(const XzDecoder&) = delete;
  XzDecoder& operator=(const XzDecoder&) = delete;

  DecodeStep Step(std::span<const uint8_t> in, std::span<uint8_t> out, bool lastInput) override {
    s_.next_in = in.data();
    s_.avail_in = in.size();
    s_.next_out = out.data();
    s_.avail_out = out.size();
    // Once given LZMA_FINISH, liblzma allows no new input. DecompressStream keeps to that: after
    // FinishInput it never asks for input again, and Feed throws.
    const lzma_ret code = lzma_code(&s_, lastInput ? LZMA_FINISH : LZMA_RUN);
    if (code == LZMA_MEM_ERROR) throw std::bad_alloc();
    const Result result = code == LZMA_OK || code == LZMA_BUF_ERROR ? Result::Going
                          : code == LZMA_STREAM_END                 ? Result::StreamEnd
                          : code == LZMA_MEMLIMIT_ERROR             ? Result::TooLarge
                                                                    : Result::Corrupt;
    return Done(in.size(), s_.avail_in, out.size(), s_.avail_out, result);
  }
  void Restart() override {
    // The old state is freed first, because Start overwrites s_ and with it the only pointer to
    // that memory.
    lzma_end(&s_);
    Start();
  }

 private:
  void Start() {
    s_ = LZMA_STREAM_INIT;
    // The memory limit makes lzma_code answer LZMA_MEMLIMIT_ERROR for a stream that needs more,
    // which Step reports as TooLarge.
    if (lzma_stream_decoder(&s_, kMostDecoderMemory, LZMA_CONCATENATED) != LZMA_OK)
      throw std::bad_alloc();
  }

  lzma_stream s_ = LZMA_STREAM_INIT;
};

// zstd, frames (and skippable frames) one after another, through libzstd.
class ZstdDecoder final : public CompressionDecoder {
 public:
  ZstdDecoder() : d_(ZSTD_createDCtx()) {
    if (d_ == nullptr) throw std::bad_alloc();
    // A frame whose window is over 2^27 bytes is refused with windowTooLarge, which Step reports
    // as TooLarge.
    ZSTD_DCtx_setParameter(d_, ZSTD_d_windowLogMax, kMostWindowLog);
  }
  ~ZstdDecoder() override { ZSTD_freeDCtx(d_); }
  ZstdDecoder(const ZstdDecoder&) = delete;
  ZstdDecoder& operator=(const ZstdDecoder&) = delete;

  DecodeStep Step(std::span<const uint8_t> in, std::span<uint8_t> out, bool) override {
    // Both positions start at 0, so after the call they are the counts taken and made.
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    const size_t code = ZSTD_decompressStream(d_, &output, &input);
    // 0 means that a frame is decoded and wholly written out; another value that is no error is a
    // hint of the input wanted next. Error codes are nonzero too, so they pass as Going here until
    // the test below.
    Result result = code == 0 ? Result::StreamEnd : Result::Going;
    if (ZSTD_isError(code)) {
      const ZSTD_ErrorCode error = ZSTD_getErrorCode(code);
      if (error == ZSTD_error_memory_allocation) throw std::bad_alloc();
      result =
          error == ZSTD_error_frameParameter_windowTooLarge ? Result::TooLarge : Result::Corrupt;
    }
    return {input.pos, output.pos, result};
  }
  // Resetting the session alone keeps the parameters, so the window limit set in the constructor
  // holds for later frames.
  void Restart() override { ZSTD_DCtx_reset(d_, ZSTD_reset_session_only); }

 private:
  ZSTD_DCtx* d_;
};

// bzip2, streams one after another (as pbzip2 writes them), through libbz2.
class Bzip2Decoder final : public CompressionDecoder {
 public:
  Bzip2Decoder() { Start(); }
  ~Bzip2Decoder() override { BZ2_bzDecompressEnd(&b_); }
  Bzip2Decoder(const Bzip2Decoder&) = delete;
  Bzip2Decoder& operator=(const Bzip2Decoder&) = delete;

  DecodeStep Step(std::span<const uint8_t> in, std::span<uint8_t> out, bool) override {
    // libbz2 takes its input through a pointer to char that it does not write through.
    b_.next_in = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
    b_.avail_in = Counted(in.size());
    b_.next_out = reinterpret_cast<char*>(out.data());
    b_.avail_out = Counted(out.size());
    const unsigned inGiven = b_.avail_in;
    const unsigned outGiven = b_.avail_out;
    const int code = BZ2_bzDecompress(&b_);
    if (code == BZ_MEM_ERROR) throw std::bad_alloc();
    // libbz2 answers BZ_OK even when it could move nothing, so a standstill shows only as Going
    // with both counts 0.
    const Result result = code == BZ_OK           ? Result::Going
                          : code == BZ_STREAM_END ? Result::StreamEnd
                                                  : Result::Corrupt;
    return Done(inGiven, b_.avail_in, outGiven, b_.avail_out, result);
  }
  // libbz2 has no reset call: the state is freed and set up again for each further stream.
  void Restart() override {
    BZ2_bzDecompressEnd(&b_);
    Start();
  }

 private:
  void Start() {
    b_ = {};
    // The zeros ask for no diagnostic output and for the faster method, which uses more memory
    // than the small one.
    if (BZ2_bzDecompressInit(&b_, 0, 0) != BZ_OK) throw std::bad_alloc();
  }

  bz_stream b_{};
};

}  // namespace

std::unique_ptr<CompressionDecoder> MakeDecoder(Compression kind) {
  switch (kind) {
    case Compression::Gzip:
      return std::make_unique<GzipDecoder>();
    case Compression::Xz:
      return std::make_unique<XzDecoder>();
    case Compression::Zstd:
      return std::make_unique<ZstdDecoder>();
    case Compression::Bzip2:
      return std::make_unique<Bzip2Decoder>();
    case Compression::None:
      break;
  }
  // DecompressStream's constructor turns this null into std::invalid_argument.
  return nullptr;
}

}  // namespace quire
