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
  const quire::Attachment found = quire::FindAttachment(file);
  for (const quire::AttachedBook& book : found.books) {
    if (book.image.size() != quire::kImageSize || book.name.size() > quire::kNameLength)
      std::abort();
  }
  // A table of UTF-8 names: the code page 437 name goes in as the UTF-8 of its glyphs.
  const std::vector<quire::AttachedBook> books = {{image, "one\x82"}, {image, "two\xD0\x96", true}};
  std::vector<uint8_t> book;
  try {
    book = quire::AttachBooks(file, books);
  } catch (const std::runtime_error&) {
    return 0;
  }
  const quire::Attachment again = quire::FindAttachment(book);
  if (again.status != quire::Attachment::Status::Found || again.books.size() != 2 ||
      again.books[1].image != image || again.books[1].name != "two\xD0\x96" ||
      again.books[0].name != "one\xC3\xA9" || !again.books[0].utf8Name)
    std::abort();
  return 0;
}
