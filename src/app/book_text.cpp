/*
 * Takes the images out of the given books and checks the permission of each, and only then opens
 * standard output and writes them in order. With two separate loops, a refusal at the last book
 * still comes before any text is out. The images are moved out of `books` even when one is
 * refused, so the caller must not use them afterwards.
 */
#include "app/book_text.h"

#include <cstdio>
#include <memory>

#include "codec/message_text.h"
#include "document/book_document.h"
#include "output/send_to_file.h"
#include "platform/text_file.h"
#include "viewer/viewer_context.h"

namespace quire {
namespace {

void Say(const std::string& message) {
  std::fputs(("quire: " + message + "\n").c_str(), stderr);
}

}  // namespace

int WriteBooksAsText(std::vector<AttachedBook>& books, const std::string& name) {
  std::vector<std::unique_ptr<BookImage>> images;
  for (size_t i = 0; i < books.size(); ++i) {
    images.push_back(std::make_unique<BookImage>(std::move(books[i].image)));
    if (PrintPermissionOf(BookDocument(*images.back())) != PrintPermission::kPrintAndFile) {
      const std::string which = books.size() == 1 ? ShownInMessage(name) : BookOnShelf(books, i);
      Say(which + ": the book does not allow sending its text to a file");
      return 1;
    }
  }
  std::unique_ptr<TextFile> out = StandardOutputText(TextConventionFromEnvironment());
  bool written = out != nullptr;
  for (const std::unique_ptr<BookImage>& image : images) {
    BookDocument document(*image);
    // After one failure the later books are skipped, and so is Close below.
    written = written && SendWholeDocument(document, *out);
  }
  if (written && out->Close()) return 0;
  Say("cannot write the text on standard output");
  return 1;
}

}  // namespace quire
