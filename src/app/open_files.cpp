#include "app/open_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "app/text_reading.h"
#include "authoring/authoring.h"
#include "authoring/markdown_source.h"
#include "authoring/shelf.h"
#include "authoring/source_error.h"
#include "book/book_image.h"
#include "codec/message_text.h"
#include "platform/input_files.h"
#include "platform/pipe_read.h"
#include "platform/pread_file.h"
#include "platform/standard_input.h"
#include "platform/whole_file.h"
#include "text/pipe_source.h"

namespace quire {

namespace {

struct OpenRequest {
  std::vector<std::string> colourParameters;
  std::vector<std::string> files;
};

// A file made into books (one, a shelf's or a long text's volumes, every image valid), or opened
// as a text.
struct OpenedFile {
  std::vector<ShelfBook> books;  // each named by the file (the shelf's own names for a shelf)
  bool compiled = false;         // made from a source here, not read as an image
  bool plainText = false;        // a plain text: it starts on its first page
};

// Why a file cannot be opened: every line of the message, each "quire: ..." with its line end.
class OpenFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr const char* kStandardInput = "standard input";
constexpr std::string_view kElfMagic = "\177ELF";

bool IsDigits(const std::string& parameter) {
  return !parameter.empty() && std::all_of(parameter.begin(), parameter.end(),
                                           [](char c) { return c >= '0' && c <= '9'; });
}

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
      if (attached.books[i].name.empty()) attached.books[i].name = authoring::ShelfName(path);
    }
    return std::move(attached.books);
  }
  if (std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())
          .starts_with(kElfMagic)) {
    throw OpenFailure(Line(path + ": no book in this file"));
  }
  if (bytes.size() == kImageSize && !ValidateImage(bytes))
    return {{std::move(bytes), authoring::ShelfName(path)}};
  return {};
}

// A source compiled in memory, as volumes when it is too long for one book; its warnings are
// left unsaid, as a reader has no use for them. It is tried as one book first, so that a text
// that fits stays one book even with more headings than its menu holds, which volumes would
// cut. A source whose errors are no limit has them as volumes too.
std::vector<AttachedBook> Compiled(const std::string& name, std::string_view source,
                                   authoring::SourceWriter write,
                                   authoring::AuthoringOptions options,
                                   const std::string& shelfName) {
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
  for (authoring::CompiledBook& book : compiled)
    books.push_back({Checked(name, std::move(book.image)), shelfName});
  return books;
}

std::string_view Text(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::vector<ShelfBook> OnShelf(std::vector<AttachedBook> books) {
  std::vector<ShelfBook> shelf;
  for (AttachedBook& book : books)
    shelf.emplace_back(BookImage(std::move(book.image)), std::move(book.name));
  return shelf;
}

// A text opened for the viewer, its long lines wrapped unless -S asked for them cut.
OpenedFile TextOf(std::unique_ptr<TextDocument> text, const ViewerSettings& settings,
                  std::string name) {
  OpenedFile opened{{}, false, true};
  opened.books.emplace_back(std::make_unique<TextReading>(std::move(text), !settings.chopLongLines),
                            std::move(name));
  return opened;
}

std::string Failed(const std::string& name, int error) {
  return Line(name + ": " + ErrorText(error));
}

// Standard input as a text, on a descriptor of its own (the terminal takes descriptor 0 at once,
// for the programs run later): a pipe read as it comes, or a file given with "<".
OpenedFile StandardInputText(const ViewerSettings& settings) {
  const int fd = TakeStandardInput();
  if (fd < 0) throw OpenFailure(Failed(kStandardInput, errno));
  if (!IsRegularFile(fd)) {
    return TextOf(TextDocument::OfPipe(fd, text::PipeLimits::FromEnvironment(), kStandardInput),
                  settings, "");
  }
  int error = 0;
  const std::string title = kStandardInput;
  std::unique_ptr<TextDocument> text = TextDocument::OfFile(PathOfDescriptor(fd), error, &title);
  if (!text) throw OpenFailure(Failed(kStandardInput, error));
  return TextOf(std::move(text), settings, "");
}

// A file that is neither a book source nor Markdown, and holds no book: a text. A stream (a FIFO,
// a device) is read as a pipe is.
OpenedFile FileText(const std::string& path, FileKind kind, const ViewerSettings& settings) {
  int error = 0;
  const std::string name = authoring::ShelfName(path);
  if (kind == FileKind::Stream) {
    const int fd = OpenStream(path, error);
    if (fd < 0) throw OpenFailure(Failed(path, error));
    return TextOf(
        TextDocument::OfPipe(fd, text::PipeLimits::FromEnvironment(), TextDocument::TitleOf(path)),
        settings, name);
  }
  std::unique_ptr<TextDocument> text = TextDocument::OfFile(path, error);
  if (!text) throw OpenFailure(Failed(path, error));
  return TextOf(std::move(text), settings, name);
}

// Whether a regular file may hold a book, by its first bytes and its size: an executable, or a
// file of a raw image's size. Any other is read as a text without reading it whole.
bool MayHoldBook(const std::string& path) {
  PreadFile file(path);
  char magic[4] = {};
  const size_t got = file.ReadAt(0, magic);
  if (std::string_view(magic, got) == kElfMagic) return true;
  const std::optional<FileIdentity> identity = file.Identity();
  return identity && identity->size == kImageSize;
}

// The parameters of `quire`: those made only of digits are colour parameters, every other names
// a file ("-" standard input). Without a file, standard input is read when it is a text.
OpenRequest ReadParameters(const std::vector<std::string>& parameters, bool standardInputIsText) {
  OpenRequest request;
  for (const std::string& parameter : parameters)
    (IsDigits(parameter) ? request.colourParameters : request.files).push_back(parameter);
  if (request.files.empty() && standardInputIsText) request.files.push_back("-");
  return request;
}

// The books of a book source (null writer) or a Markdown file, compiled as quire-book compiles
// them.
OpenedFile CompiledFile(const std::string& path, authoring::SourceWriter write) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const std::runtime_error& e) {
    throw OpenFailure(Line(e.what()));
  }
  authoring::AuthoringOptions options;
  options.name = authoring::SourceName(path);
  return {OnShelf(Compiled(path, Text(bytes), write, options, authoring::ShelfName(path))), true,
          false};
}

// The books or the text of the file at path, or of standard input for "-"; OpenFailure when the
// file cannot be read, holds a damaged book or no book at all, or is a source with errors.
OpenedFile OpenFile(const std::string& path, const ViewerSettings& settings) {
  if (path == "-") return StandardInputText(settings);
  int error = 0;
  const std::optional<FileKind> kind = KindOfFile(path, error);
  if (!kind) throw OpenFailure(Failed(path, error));
  if (*kind == FileKind::Directory) throw OpenFailure(Failed(path, EISDIR));
  const std::optional<authoring::SourceKind> source = authoring::KindOfExtension(path);
  if (*kind == FileKind::Regular && source == authoring::SourceKind::Book)
    return CompiledFile(path, nullptr);
  if (*kind == FileKind::Regular && source == authoring::SourceKind::Markdown)
    return CompiledFile(path, authoring::WriteMarkdown);
  if (*kind == FileKind::Regular && MayHoldBook(path)) {
    std::vector<uint8_t> bytes;
    try {
      bytes = ReadFileBytes(path);
    } catch (const std::runtime_error& e) {
      throw OpenFailure(Line(e.what()));
    }
    if (std::vector<AttachedBook> books = BooksIn(path, bytes); !books.empty())
      return {OnShelf(std::move(books)), false, false};
  }
  return FileText(path, *kind, settings);
}

}  // namespace

bool OpenGivenFiles(ViewerSettings& settings, std::vector<ShelfBook>& books, bool& openFirst) {
  OpenRequest request = ReadParameters(settings.parameters, StandardInputIsText());
  settings.parameters = request.colourParameters;
  if (request.files.empty() || ColourParameterRefused(settings.parameters)) return true;
  std::vector<ShelfBook> opened;
  bool allPlainText = true;
  try {
    // Standard input is read once: after it is taken, descriptor 0 is the terminal.
    if (std::count(request.files.begin(), request.files.end(), "-") > 1)
      throw OpenFailure(Line(std::string(kStandardInput) + ": given more than once"));
    for (const std::string& path : request.files) {
      OpenedFile file = OpenFile(path, settings);
      allPlainText = allPlainText && file.plainText;
      openFirst = request.files.size() == 1 && file.compiled && file.books.size() > 1;
      std::move(file.books.begin(), file.books.end(), std::back_inserter(opened));
    }
  } catch (const OpenFailure& failure) {
    std::fputs(failure.what(), stderr);
    return false;
  }
  if (opened.size() > kMostShelfBooks) {
    const std::string what = request.files.size() > 1  ? "these files"
                             : request.files[0] == "-" ? kStandardInput
                                                       : request.files[0];
    const std::string verb = request.files.size() > 1 ? " make " : " makes ";
    std::fputs(Line(what + verb + std::to_string(opened.size()) + " books, more than the " +
                    std::to_string(kMostShelfBooks) + " that one shelf holds")
                   .c_str(),
               stderr);
    return false;
  }
  books = std::move(opened);
  settings.menuAtStart = !allPlainText;
  return true;
}

}  // namespace quire
