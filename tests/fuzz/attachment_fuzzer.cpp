// Book executables from outside (quire-book extract, dump and attach read any file): reading an
// attachment and rewriting an ELF file with a book section must never crash, and an attachment
// that was written must be found again with the image it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

#include "book/book_builder.h"
#include "book/book_image.h"
#include "book/book_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> image = quire::BookBuilder().Line("fuzz").Build();
  const std::span<const uint8_t> file(data, size);
  const quire::AttachedImage found = quire::FindAttachedImage(file);
  if (found.status == quire::AttachedImage::Status::Found &&
      found.image.size() != quire::kImageSize)
    std::abort();
  std::vector<uint8_t> book;
  try {
    book = quire::AttachImage(file, image);
  } catch (const std::runtime_error&) {
    return 0;
  }
  const quire::AttachedImage again = quire::FindAttachedImage(book);
  if (again.status != quire::AttachedImage::Status::Found || again.image != image) std::abort();
  return 0;
}
