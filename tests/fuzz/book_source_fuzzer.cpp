// Book sources from outside, with stand-ins and strict alike, as one book and as volumes: the
// compiler either makes sound images or reports SourceErrors; any other exception, a crash or an
// image that fails validation is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "book/book_image.h"
#include "tools/book_source.h"
#include "tools/source_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const quire::tools::CompileOptions options{.strict = size % 2 == 1};
  try {
    const quire::tools::CompiledBook book = quire::tools::CompileBook(source, options);
    if (quire::ValidateImage(book.image)) std::abort();
  } catch (const quire::tools::SourceErrors&) {
  }
  try {
    for (const quire::tools::CompiledBook& volume : quire::tools::CompileVolumes(source, options)) {
      if (quire::ValidateImage(volume.image)) std::abort();
    }
  } catch (const quire::tools::SourceErrors&) {
  }
  return 0;
}
