// Markdown, plain text and text as a terminal shows it, from outside, strict or not, as one book
// or as volumes: each compiler either makes sound images or reports its errors; any other
// exception, a crash or an image that fails validation is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "authoring/authoring.h"
#include "authoring/shown_text.h"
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
      for (const auto kind :
           {quire::authoring::SourceKind::Markdown, quire::authoring::SourceKind::Text}) {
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
  try {
    if (quire::ValidateImage(quire::authoring::CompileShownText(source, options).image))
      std::abort();
  } catch (const quire::authoring::SourceErrors&) {
  }
  return 0;
}
