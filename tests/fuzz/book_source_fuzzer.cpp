// Book sources from outside, with stand-ins and strict alike, as one book and as volumes: the
// compiler either makes sound images or reports SourceErrors; any other exception, a crash or an
// image that fails validation is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "authoring/book_source.h"
#include "authoring/source_error.h"
#include "book/book_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const quire::authoring::CompileOptions options{.strict = size % 2 == 1};
  try {
    const quire::authoring::CompiledBook book = quire::authoring::CompileBook(source, options);
    if (quire::ValidateImage(book.image)) std::abort();
  } catch (const quire::authoring::SourceErrors&) {
  }
  try {
    for (const quire::authoring::CompiledBook& volume :
         quire::authoring::CompileVolumes(source, options)) {
      if (quire::ValidateImage(volume.image)) std::abort();
    }
  } catch (const quire::authoring::SourceErrors&) {
  }
  return 0;
}
