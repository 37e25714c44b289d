// Book sources from outside, with stand-ins and strict alike: the compiler either makes a sound
// image or reports SourceErrors; any other exception, a crash or an image that fails validation
// is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "book/book_image.h"
#include "tools/book_source.h"
#include "tools/source_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const quire::tools::CompiledBook book = quire::tools::CompileBook(
        std::string_view(reinterpret_cast<const char*>(data), size), {.strict = size % 2 == 1});
    if (quire::ValidateImage(book.image)) std::abort();
  } catch (const quire::tools::SourceErrors&) {
  }
  return 0;
}
