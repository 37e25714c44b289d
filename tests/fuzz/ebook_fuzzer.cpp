// E-books from outside: the bytes read as a web page, an FB2 and an EPUB, strict or not, as one
// book or as volumes. Each reader either makes sound images or reports its errors; any other
// exception, a crash or an image that fails validation is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "authoring/authoring.h"
#include "authoring/source_error.h"
#include "book/book_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  quire::authoring::AuthoringOptions options;
  options.name = "fuzz";
  for (const bool strict : {false, true}) {
    for (const bool volumes : {false, true}) {
      options.strict = strict;
      options.volumes = volumes;
      for (const auto kind : {quire::authoring::SourceKind::Html, quire::authoring::SourceKind::Fb2,
                              quire::authoring::SourceKind::Epub}) {
        try {
          for (const quire::authoring::CompiledBook& book :
               quire::authoring::CompileSource(kind, source, options)) {
            if (quire::ValidateImage(book.image)) std::abort();
          }
        } catch (const quire::authoring::SourceErrors&) {
        }
      }
    }
  }
  return 0;
}
