// Compression for the tests, through the same libraries the reader decompresses with: data is
// made in the test that reads it, and a large input (a run of zeros) is compressed piece by piece
// so that it never needs to be held whole.
#pragma once

#define ZLIB_CONST
#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "text/decompress_stream.h"

namespace quire::testing {

using Bytes = std::vector<uint8_t>;

// Compresses what it is given, in pieces, into one stream of its kind (zstd with its checksum,
// as the zstd tool writes it).
class Compressor {
 public:
  explicit Compressor(Compression kind) : kind_(kind) {
    bool ready = false;
    if (kind == Compression::Gzip) {
      ready = deflateInit2(&z_, 9, Z_DEFLATED, 15 + 16, 8, Z_RLE) == Z_OK;
    } else if (kind == Compression::Xz) {
      ready = lzma_easy_encoder(&x_, 0, LZMA_CHECK_CRC64) == LZMA_OK;
    } else if (kind == Compression::Zstd) {
      ready = (zstd_ = ZSTD_createCCtx()) != nullptr &&
              !ZSTD_isError(ZSTD_CCtx_setParameter(zstd_, ZSTD_c_checksumFlag, 1));
    } else if (kind == Compression::Bzip2) {
      ready = BZ2_bzCompressInit(&b_, 9, 0, 0) == BZ_OK;
    }
    if (!ready) throw std::runtime_error("compressor not set up");
  }
  ~Compressor() {
    deflateEnd(&z_);
    lzma_end(&x_);
    ZSTD_freeCCtx(zstd_);
    BZ2_bzCompressEnd(&b_);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // zstd's frame header without the content size (and so with its window size).
  void LeaveOutZstdContentSize() { ZSTD_CCtx_setParameter(zstd_, ZSTD_c_contentSizeFlag, 0); }

  void Put(std::span<const uint8_t> in, bool last) {
    switch (kind_) {
      case Compression::Gzip:
        return PutGzip(in, last);
      case Compression::Xz:
        return PutXz(in, last);
      case Compression::Zstd:
        return PutZstd(in, last);
      case Compression::Bzip2:
        return PutBzip2(in, last);
      case Compression::None:
        break;
    }
  }
  const Bytes& Output() const { return out_; }

 private:
  static constexpr size_t kPiece = 1 << 16;

  uint8_t* Room() {
    out_.resize(used_ + kPiece);
    return out_.data() + used_;
  }
  void Used(size_t left) {
    used_ += kPiece - left;
    out_.resize(used_);
  }

  void PutGzip(std::span<const uint8_t> in, bool last) {
    z_.next_in = in.data();
    z_.avail_in = static_cast<unsigned>(in.size());
    int code = Z_OK;
    do {
      z_.next_out = Room();
      z_.avail_out = kPiece;
      code = deflate(&z_, last ? Z_FINISH : Z_NO_FLUSH);
      Used(z_.avail_out);
    } while (z_.avail_in > 0 || (last && code != Z_STREAM_END));
  }
  void PutXz(std::span<const uint8_t> in, bool last) {
    x_.next_in = in.data();
    x_.avail_in = in.size();
    lzma_ret code = LZMA_OK;
    do {
      x_.next_out = Room();
      x_.avail_out = kPiece;
      code = lzma_code(&x_, last ? LZMA_FINISH : LZMA_RUN);
      Used(x_.avail_out);
    } while (x_.avail_in > 0 || (last && code != LZMA_STREAM_END));
  }
  void PutZstd(std::span<const uint8_t> in, bool last) {
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    size_t left = 0;
    do {
      ZSTD_outBuffer output{Room(), kPiece, 0};
      left = ZSTD_compressStream2(zstd_, &output, &input, last ? ZSTD_e_end : ZSTD_e_continue);
      Used(kPiece - output.pos);
    } while (input.pos < input.size || (last && left != 0));
  }
  void PutBzip2(std::span<const uint8_t> in, bool last) {
    b_.next_in = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
    b_.avail_in = static_cast<unsigned>(in.size());
    int code = BZ_RUN_OK;
    do {
      b_.next_out = reinterpret_cast<char*>(Room());
      b_.avail_out = kPiece;
      code = BZ2_bzCompress(&b_, last ? BZ_FINISH : BZ_RUN);
      Used(b_.avail_out);
    } while (b_.avail_in > 0 || (last && code != BZ_STREAM_END));
  }

  Compression kind_;
  z_stream z_{};
  lzma_stream x_ = LZMA_STREAM_INIT;
  ZSTD_CCtx* zstd_ = nullptr;
  bz_stream b_{};
  Bytes out_;
  size_t used_ = 0;
};

inline Bytes Compressed(Compression kind, std::string_view text) {
  Compressor compressor(kind);
  compressor.Put({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, true);
  return compressor.Output();
}

// One stream of `mebibytes` MiB of zeros.
inline Bytes CompressedZeros(Compression kind, size_t mebibytes) {
  const Bytes zeros(size_t{1} << 20, 0);
  Compressor compressor(kind);
  for (size_t i = 0; i < mebibytes; ++i)
    compressor.Put(zeros, false);
  compressor.Put({}, true);
  return compressor.Output();
}

}  // namespace quire::testing
