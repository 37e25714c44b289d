// Markdown and plain text from outside, strict or not: each compiler either makes a sound image or
// reports its errors; any other exception, a crash or an image that fails validation is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "book/book_image.h"
#include "tools/markdown_source.h"
#include "tools/source_error.h"
#include "tools/text_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  quire::tools::AuthoringOptions options;
  options.name = "fuzz";
  for (const bool strict : {false, true}) {
    options.strict = strict;
    for (const bool markdown : {true, false}) {
      try {
        const quire::tools::CompiledBook written =
            markdown ? quire::tools::CompileMarkdown(source, options)
                     : quire::tools::CompileText(source, options);
        if (quire::ValidateImage(written.image)) std::abort();
      } catch (const quire::tools::SourceErrors&) {
      }
    }
  }
  return 0;
}
