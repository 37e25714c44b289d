#include "app/copy_files.h"

#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "app/book_text.h"
#include "book/book_image.h"
#include "codec/message_text.h"
#include "platform/standard_input.h"
#include "platform/stream_copy.h"
#include "platform/whole_file.h"

namespace quire {
namespace {

constexpr std::string_view kElfMagic = "\177ELF";

// What became of a file: written, not read (it is left out), or a failure that makes the exit
// status 1 (a book that does not allow sending, standard output that cannot be written).
enum class Written { kWritten, kUnread, kFailed };

void Say(const std::string& message) {
  std::fputs(("quire: " + ShownInMessage(message) + "\n").c_str(), stderr);
}

// The books of a book executable or a raw image; none for any other file.
std::vector<AttachedBook> BooksOf(const std::string& path, const FileHead& head) {
  if (!head.regular) return {};
  const std::string_view start(reinterpret_cast<const char*>(head.bytes.data()), head.bytes.size());
  if (start.starts_with(kElfMagic)) {
    Attachment attached = ReadAttachmentFile(path);
    if (attached.status == Attachment::Status::Damaged)
      throw std::runtime_error(path + ": damaged book: " + attached.error);
    return std::move(attached.books);
  }
  if (head.size != kImageSize) return {};
  std::vector<uint8_t> bytes = ReadFileBytes(path, "quire");
  if (ValidateImage(bytes)) return {};
  return {{std::move(bytes), {}}};
}

Written WriteFile(const std::string& path) {
  try {
    if (path != "-") {
      std::vector<AttachedBook> books = BooksOf(path, ReadFileHead(path, kElfMagic.size()));
      if (!books.empty())
        return WriteBooksAsText(books, path) == 0 ? Written::kWritten : Written::kFailed;
    }
    CopyToStandardOutput(path);
    return Written::kWritten;
  } catch (const OutputFailure& e) {
    Say(e.what());
    return Written::kFailed;
  } catch (const std::runtime_error& e) {
    Say(e.what());
    return Written::kUnread;
  }
}

}  // namespace

std::optional<int> WriteGivenFiles(std::vector<std::string> files) {
  if (files.empty() && StandardInputIsText()) files.push_back("-");
  if (files.empty()) return std::nullopt;
  bool written = false, failed = false;
  for (const std::string& path : files) {
    const Written result = WriteFile(path);
    written = written || result == Written::kWritten;
    failed = failed || result == Written::kFailed;
  }
  return written && !failed ? 0 : 1;
}

}  // namespace quire
