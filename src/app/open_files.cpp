#include "app/open_files.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "authoring/authoring.h"
#include "authoring/shelf.h"
#include "authoring/shown_text.h"
#include "authoring/source_error.h"
#include "book/book_image.h"
#include "codec/message_text.h"
#include "platform/standard_input.h"
#include "platform/whole_file.h"

namespace quire {

namespace {

// A file made into books: one, a shelf's or a long text's volumes, every image valid.
struct OpenedFile {
  std::vector<AttachedBook> books;  // each named by the file (the shelf's own names for a shelf)
  bool plainText = false;           // a plain text: it starts on its first page
};

// Why a file cannot be opened: every line of the message, each "quire: ..." with its line end.
class OpenFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr const char* kStandardInput = "standard input";
constexpr std::string_view kProgram = "quire";
constexpr std::string_view kElfMagic = "\177ELF";

std::string Line(const std::string& text) {
  return ShownInMessage("quire: " + text) + "\n";
}

// Every error of a source, as quire-book reports them.
OpenFailure SourceFailure(const std::string& name, const authoring::SourceErrors& errors) {
  std::string text;
  for (const authoring::SourceMessage& m : errors.Messages()) {
    if (m.kind != authoring::SourceMessage::Kind::Error) continue;
    const std::string place =
        m.line > 0 ? ":" + std::to_string(m.line) + ":" + std::to_string(m.column) : "";
    text += Line(name + place + ": " + m.message);
  }
  if (errors.StoppedAt() > 0) {
    text += Line(name + ": " + std::to_string(authoring::SourceReport::kMaxErrors) +
                 " errors, the most reported: stopped reading at line " +
                 std::to_string(errors.StoppedAt()));
  }
  return OpenFailure(text);
}

ImageBytes Checked(const std::string& name, ImageBytes image) {
  if (const auto fault = ValidateImage(image))
    throw OpenFailure(Line(name + ": damaged book: " + *fault));
  return image;
}

// The books that a book executable carries, or the file itself when it is a valid raw image;
// none when the file is neither.
std::vector<AttachedBook> BooksIn(const std::string& path, std::vector<uint8_t>& bytes) {
  Attachment attached = FindAttachment(bytes);
  if (attached.status == Attachment::Status::Damaged)
    throw OpenFailure(Line(path + ": damaged book: " + attached.error));
  if (attached.status == Attachment::Status::Found) {
    for (size_t i = 0; i < attached.books.size(); ++i) {
      const std::string which =
          attached.books.size() == 1 ? path : path + ": " + BookOnShelf(attached.books, i);
      attached.books[i].image = Checked(which, std::move(attached.books[i].image));
      if (attached.books[i].name.empty()) authoring::NameFromFile(attached.books[i], path);
    }
    return std::move(attached.books);
  }
  if (std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())
          .starts_with(kElfMagic)) {
    throw OpenFailure(Line(path + ": no book in this file"));
  }
  if (bytes.size() == kImageSize && !ValidateImage(bytes))
    return {authoring::ShelfBook(std::move(bytes), path)};
  return {};
}

// A source compiled in memory, as volumes when it is too long for one book; its warnings are
// left unsaid, as a reader has no use for them. It is tried as one book first, so that a text
// that fits stays one book even with more headings than its menu holds, which volumes would
// cut. A source whose errors are no limit has them as volumes too.
std::vector<AttachedBook> Compiled(const std::string& name, std::string_view source,
                                   authoring::SourceWriter write,
                                   authoring::AuthoringOptions options,
                                   const std::string& shelfPath) {
  std::vector<authoring::CompiledBook> compiled;
  try {
    options.volumes = false;
    compiled = authoring::CompileWith(write, source, options);
  } catch (const authoring::SourceErrors&) {
    try {
      options.volumes = true;
      compiled = authoring::CompileWith(write, source, options);
    } catch (const authoring::SourceErrors& errors) {
      throw SourceFailure(name, errors);
    }
  }
  std::vector<AttachedBook> books;
  for (authoring::CompiledBook& book : compiled) {
    books.push_back(authoring::ShelfBook(Checked(name, std::move(book.image)), shelfPath));
    books.back().record = std::move(book.record);
  }
  return books;
}

std::string_view Text(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// How a file that holds no book is compiled: a book source (null), Markdown and the e-books
// (an EPUB also by its content) as quire-book compiles them; any other file, a plain text too, as
// a terminal shows it. Plain text is never reflowed here, which also keeps its pattern matching
// out of quire.
authoring::SourceWriter WriterOf(const std::string& path, std::string_view bytes) {
  std::optional<authoring::SourceKind> kind = authoring::KindOfExtension(path);
  if (!kind) kind = authoring::KindOfContent(bytes);
  if (!kind || kind == authoring::SourceKind::Text) return authoring::WriteShownText;
  return authoring::WriterOf(*kind);
}

// The books of the file at path, or of standard input for "-"; OpenFailure when the file cannot
// be read, holds a damaged book or no book at all, or is a source with errors.
OpenedFile OpenFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes =
        path == "-" ? ReadStandardInput(kStandardInput, kProgram) : ReadFileBytes(path, kProgram);
  } catch (const std::runtime_error& e) {
    throw OpenFailure(Line(e.what()));
  }
  if (path == "-") {
    const authoring::SourceWriter write = WriterOf(path, Text(bytes));
    return {Compiled(kStandardInput, Text(bytes), write, {}, "-"),
            write == authoring::WriteShownText};
  }
  if (std::vector<AttachedBook> books = BooksIn(path, bytes); !books.empty())
    return {std::move(books), false};
  const authoring::SourceWriter write = WriterOf(path, Text(bytes));
  authoring::AuthoringOptions options;
  options.name = authoring::SourceName(path);
  options.malformedAsCp437 = true;
  return {Compiled(path, Text(bytes), write, options, path), write == authoring::WriteShownText};
}

// The message when the books are more than a shelf holds.
std::string TooManyBooks(const std::vector<std::string>& files, size_t books) {
  const std::string what = files.size() > 1  ? "these files"
                           : files[0] == "-" ? kStandardInput
                                             : files[0];
  const std::string verb = files.size() > 1 ? " make " : " makes ";
  return Line(what + verb + std::to_string(books) + " books, more than the " +
              std::to_string(kMostShelfBooks) + " that one shelf holds");
}

}  // namespace

bool OpenGivenFiles(std::vector<std::string> files, OpenedFiles& opened) {
  if (files.empty() && StandardInputIsText()) files.push_back("-");
  if (files.empty()) return true;
  std::vector<AttachedBook> books;
  bool allPlainText = true;
  for (const std::string& path : files) {
    try {
      OpenedFile file = OpenFile(path);
      allPlainText = allPlainText && file.plainText;
      std::move(file.books.begin(), file.books.end(), std::back_inserter(books));
    } catch (const OpenFailure& failure) {
      opened.unopened.push_back(failure.what());
    }
  }
  if (books.empty() || books.size() > kMostShelfBooks) {
    for (const std::string& message : opened.unopened)
      std::fputs(message.c_str(), stderr);
    if (!books.empty()) std::fputs(TooManyBooks(files, books.size()).c_str(), stderr);
    return false;
  }
  opened.books = std::move(books);
  opened.menuAtStart = !allPlainText;
  if (std::find(files.begin(), files.end(), "-") != files.end()) PutTerminalOnStandardInput();
  return true;
}

}  // namespace quire
