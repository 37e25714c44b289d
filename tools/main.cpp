// quire-book, the book generator: compiles book sources into book images, attaches images to a
// copy of the viewer (several make a shelf), takes them out again, and lists them for checking by
// eye.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/authoring.h"
#include "authoring/book_source.h"
#include "authoring/shelf.h"
#include "authoring/source_error.h"
#include "book/book_image.h"
#include "book/book_loader.h"
#include "codec/message_text.h"
#include "platform/whole_file.h"
#include "tools/viewer_check.h"

namespace quire::authoring {
namespace {

constexpr const char* kUsage =
    "usage: quire-book build SOURCE... -o BOOK [--volumes] [--viewer PATH] [SOURCE-OPTIONS]\n"
    "       quire-book image SOURCE -o FILE [SOURCE-OPTIONS]\n"
    "       quire-book attach IMAGE... -o BOOK [--viewer PATH]\n"
    "       quire-book extract BOOK -o IMAGE\n"
    "       quire-book extract --all BOOK -o DIR\n"
    "       quire-book dump IMAGE|BOOK\n"
    "       quire-book --help | --version\n"
    "SOURCE-OPTIONS: [--from book|markdown|text|epub|fb2|html] [--sections N|REGEX] [--verbatim]\n"
    "                [--strict] [--encoding cp437|utf-8]\n";

// What --help adds to the usage.
constexpr const char* kHelp =
    "build makes a book executable from a source, image a raw book image; attach makes a book\n"
    "executable from a raw image, extract takes the image out of one, dump lists every header\n"
    "field and line. The viewer is quire-viewer, the viewer without the readers and the manual\n"
    "that quire carries (else quire beside quire-book), unless --viewer names one.\n"
    "Several sources or images make a shelf: one executable that offers its books in a list;\n"
    "extract --all writes them to DIR/book01.img, DIR/book02.img, ... With --volumes a source too\n"
    "long for one book becomes as many books as it needs, its volumes, which the viewer reads as\n"
    "one book. A book's record (the volume it is, its headings past the 56 its menu holds) goes\n"
    "beside its extracted image, DIR/book01.rec, where attach finds it again.\n"
    "An input named - is read from standard input (<stdin> in messages).\n"
    "A SOURCE ending in .md or .markdown is Markdown, one ending in .txt plain text, .epub an\n"
    "EPUB, .fb2 or .fb2.zip an FB2, .html, .htm or .xhtml a web page, and any other (standard\n"
    "input too) an EPUB when its first entry says so, else a book source, unless --from names\n"
    "its kind. --sections chooses the heading levels of Markdown and HTML that start sections\n"
    "(1 to N), or the pattern of the plain-text lines that do; an e-book's table of contents\n"
    "gives its sections. --verbatim keeps the lines of a plain text as they are.\n"
    "A character of the source without a code page 437 form is written as a stand-in (-- for\n"
    "an em dash, the base letter for an accented one, ? when there is none), and one warning\n"
    "counts them; --strict makes each an error. A source with a letter that has no such form\n"
    "(Cyrillic, Greek, CJK, ...) makes a UTF-8 book instead; --encoding cp437 folds every source,\n"
    "--encoding utf-8 makes a UTF-8 book of every one. Every error of a source is reported (the\n"
    "first 50) and nothing is written. The formats are described in docs/book-format.md.\n";

constexpr const char* kStandardInputName = "<stdin>";
constexpr std::string_view kProgram = "quire-book";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A source to compile: its path, its kind and the options that shape it. A kind that neither
// --from nor the name gives may still come from the content (an EPUB).
struct Source {
  std::string path;
  SourceKind kind = SourceKind::Book;
  AuthoringOptions options;
  bool kindByContent = false;
};

struct Arguments {
  std::string command;
  std::vector<std::string> inputs;
  std::string output;
  std::string viewer;
  std::optional<std::string> from, sections;
  std::optional<TextEncoding> encoding;
  bool verbatim = false;
  bool strict = false;
  bool all = false;      // extract: every book of a shelf
  bool volumes = false;  // build: a source too long for one book makes several
  std::vector<Source> sources;
};

// Each input's kind and options. --sections and --verbatim shape the inputs of the kinds they
// belong to, and are an error when no input is of such a kind.
std::vector<Source> Sources(const Arguments& a) {
  std::vector<Source> sources;
  bool authored = false, text = false;
  for (const std::string& input : a.inputs) {
    Source s{input, KindOf(input, a.from), {}, !a.from && !KindOfExtension(input)};
    authored = authored || TakesSections(s.kind);
    text = text || s.kind == SourceKind::Text;
    s.options =
        MakeAuthoringOptions(s.kind, input, TakesSections(s.kind) ? a.sections : std::nullopt,
                             s.kind == SourceKind::Text && a.verbatim);
    s.options.strict = a.strict;
    s.options.encoding = a.encoding;
    s.options.volumes = a.volumes;
    sources.push_back(std::move(s));
  }
  if (a.sections && !authored)
    throw std::invalid_argument("--sections belongs to Markdown, HTML and plain text sources");
  if (a.verbatim && !text) throw std::invalid_argument("--verbatim belongs to plain text sources");
  return sources;
}

TextEncoding EncodingNamed(const std::string& name) {
  if (name == "cp437") return TextEncoding::Cp437;
  if (name == "utf-8" || name == "utf8") return TextEncoding::Utf8;
  throw UsageError("--encoding takes cp437 or utf-8, not " + name);
}

Arguments Parse(const std::vector<std::string>& args) {
  Arguments a;
  if (args.empty()) throw UsageError("no command");
  a.command = args[0];
  if (a.command != "build" && a.command != "image" && a.command != "attach" &&
      a.command != "extract" && a.command != "dump") {
    throw UsageError("unknown command " + a.command);
  }
  for (size_t i = 1; i < args.size(); ++i) {
    if ((args[i] == "-o" || args[i] == "--viewer") && i + 1 < args.size()) {
      std::string& target = args[i] == "-o" ? a.output : a.viewer;
      target = args[++i];
    } else if ((args[i] == "--from" || args[i] == "--sections") && i + 1 < args.size()) {
      std::optional<std::string>& target = args[i] == "--from" ? a.from : a.sections;
      target = args[++i];
    } else if (args[i] == "--encoding" && i + 1 < args.size()) {
      a.encoding = EncodingNamed(args[++i]);
    } else if (args[i] == "--verbatim" || args[i] == "--strict") {
      (args[i] == "--verbatim" ? a.verbatim : a.strict) = true;
    } else if (args[i] == "--all" && a.command == "extract") {
      a.all = true;
    } else if (args[i] == "--volumes" && a.command == "build") {
      a.volumes = true;
    } else if (args[i] == "-" || !args[i].starts_with("-")) {
      a.inputs.push_back(args[i]);
    } else {
      throw UsageError("unexpected argument " + args[i]);
    }
  }
  if (a.inputs.empty()) throw UsageError(a.command + " needs an input file");
  if (a.inputs.size() > 1 && a.command != "build" && a.command != "attach")
    throw UsageError(a.command + " takes one input file");
  if (std::count(a.inputs.begin(), a.inputs.end(), "-") > 1)
    throw UsageError("standard input (-) can be read only once");
  const bool wantsOutput = a.command != "dump";
  if (wantsOutput && a.output.empty()) throw UsageError(a.command + " needs -o OUTPUT");
  if (!wantsOutput && !a.output.empty()) throw UsageError("dump writes to standard output");
  if (!a.viewer.empty() && a.command != "build" && a.command != "attach") {
    throw UsageError("--viewer belongs to build and attach");
  }
  const bool compiles = a.command == "build" || a.command == "image";
  if (!compiles && (a.from || a.sections || a.verbatim || a.strict || a.encoding)) {
    throw UsageError(
        "--from, --sections, --verbatim, --strict and --encoding belong to build and image");
  }
  if (!compiles) return a;
  try {
    a.sources = Sources(a);
  } catch (const std::invalid_argument& e) {
    throw UsageError(e.what());
  }
  return a;
}

// The viewer that books are attached to unless --viewer names one: quire-viewer beside this
// program (a build tree), else where it is installed relative to this program, else quire beside
// this program, which is a viewer too (larger: it also carries the readers and the manual).
std::string DefaultViewer(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = argv0;
  const std::filesystem::path directory = self.parent_path();
  for (const std::filesystem::path& viewer :
       {directory / "quire-viewer", directory / QUIRE_VIEWER_FROM_BINDIR}) {
    if (std::filesystem::is_regular_file(viewer, error)) return viewer.string();
  }
  return (directory / "quire").string();
}

// The input as messages name it.
std::string InputName(const std::string& path) {
  return path == "-" ? kStandardInputName : path;
}

std::vector<uint8_t> ReadInput(const std::string& path) {
  return path == "-" ? ReadStandardInput(kStandardInputName, kProgram)
                     : ReadFileBytes(path, kProgram);
}

// Each message on a line of its own: "NAME:LINE:COLUMN: " before it, or "NAME: " for one about
// the whole source. Of a flood of warnings (a binary file read as text) the first 50 with a place
// are printed and the rest counted; there are at most 50 errors already.
void PrintMessages(const std::string& name, const std::vector<SourceMessage>& messages) {
  constexpr size_t kShownWarnings = 50;
  size_t placedWarnings = 0;
  for (const SourceMessage& m : messages) {
    const bool warning = m.kind == SourceMessage::Kind::Warning;
    if (warning && m.line > 0 && ++placedWarnings > kShownWarnings) continue;
    const std::string place =
        m.line > 0 ? ":" + std::to_string(m.line) + ":" + std::to_string(m.column) : "";
    std::cerr << ShownInMessage("quire-book: " + name + place + (warning ? ": warning: " : ": ") +
                                m.message)
              << "\n";
  }
  if (placedWarnings > kShownWarnings) {
    std::cerr << ShownInMessage("quire-book: " + name + ": " +
                                std::to_string(placedWarnings - kShownWarnings) + " more warnings")
              << "\n";
  }
}

// The books of a source (several when it is cut into volumes), its warnings printed; nothing
// when the source has errors, which are printed then.
std::optional<std::vector<CompiledBook>> Compile(const Source& s) {
  const std::string name = InputName(s.path);
  const std::vector<uint8_t> bytes = ReadInput(s.path);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const SourceKind kind = s.kindByContent ? KindOfContent(text).value_or(s.kind) : s.kind;
  try {
    std::vector<CompiledBook> books = CompileSource(kind, text, s.options);
    for (const CompiledBook& book : books) {
      const auto fault = ValidateImage(book.image);
      if (fault) throw std::logic_error("the generator made a damaged image: " + *fault);
    }
    PrintMessages(name, books.front().warnings);
    return books;
  } catch (const SourceErrors& e) {
    PrintMessages(name, e.Messages());
    if (e.StoppedAt() > 0) {
      std::cerr << ShownInMessage("quire-book: " + name + ": " +
                                  std::to_string(SourceReport::kMaxErrors) +
                                  " errors, the most reported: stopped reading at line " +
                                  std::to_string(e.StoppedAt()))
                << "\n";
    }
    return std::nullopt;
  }
}

// The sizes go to standard error when the book itself goes to standard output; the name, as
// every name printed, as a message shows it.
void ReportSizes(const std::string& path, const CompiledBook& book, FILE* to) {
  std::fprintf(
      to,
      "%s: %d lines, %d sections, %d backdrop lines; text %zu bytes raw, %zu stored (%.1f %%)\n",
      ShownInMessage(path).c_str(), book.lines, book.sections, book.backdropLines, book.rawBytes,
      book.storedBytes,
      book.rawBytes == 0
          ? 100.0
          : 100.0 * static_cast<double>(book.storedBytes) / static_cast<double>(book.rawBytes));
}

// The books a file holds: the file itself when it is a raw image, else its attachment.
std::vector<AttachedBook> BooksOf(const std::string& path, bool rawAllowed) {
  std::vector<uint8_t> bytes = ReadInput(path);
  if (rawAllowed && bytes.size() == kImageSize) return {ShelfBook(std::move(bytes), path)};
  Attachment attached = FindAttachment(bytes);
  if (attached.status == Attachment::Status::Damaged)
    throw std::runtime_error(InputName(path) + ": damaged book: " + attached.error);
  if (attached.status == Attachment::Status::None) {
    throw std::runtime_error(InputName(path) + " is neither a " + std::to_string(kImageSize) +
                             "-byte book image nor a book executable");
  }
  return std::move(attached.books);
}

void CheckImage(const std::string& name, std::span<const uint8_t> image) {
  if (const auto fault = ValidateImage(image))
    throw std::runtime_error(name + ": damaged book: " + *fault);
}

// The record extracted beside an image, checked against it; one written for another image is
// left out with a warning.
std::optional<BookRecord> RecordOf(const std::string& path, const std::vector<uint8_t>& image) {
  const std::optional<RecordFileRead> read = RecordBeside(path, image, kProgram);
  if (!read) return std::nullopt;
  const std::string recordPath = RecordPath(path);
  if (read->status == RecordFileRead::Status::OtherImage) {
    std::cerr << ShownInMessage("quire-book: " + recordPath +
                                ": warning: written for another image; left out")
              << "\n";
    return std::nullopt;
  }
  const std::optional<std::string> fault = read->status == RecordFileRead::Status::Damaged
                                               ? read->error
                                               : ValidateRecord(read->record, BookImage(image));
  if (fault) throw std::runtime_error(recordPath + ": damaged record: " + *fault);
  return read->record;
}

void Attach(const std::vector<AttachedBook>& books, const std::string& viewer,
            const std::string& output) {
  CheckShelfSize(books.size());
  const std::vector<uint8_t> program = ReadFileBytes(viewer, kProgram);
  if (!IsQuireViewer(program)) throw std::runtime_error(viewer + ": not a Quire viewer");
  std::vector<uint8_t> book;
  try {
    book = AttachBooks(program, books);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(viewer + ": " + e.what());
  }
  WriteFileAtomically(output, book, true);
}

// An output written over one of its inputs would replace it with the result and lose it.
void RefuseOutputOverInput(const Arguments& a) {
  if (a.output.empty()) return;
  for (const std::string& input : a.inputs) {
    std::error_code error;
    const bool same = input == "-" ? IsStandardInput(a.output)
                                   : std::filesystem::equivalent(input, a.output, error);
    if (same) throw std::runtime_error(a.output + " is the input file; name another output");
  }
}

// Compiles every source, the errors of each reported; writes the book executable (a shelf of
// several) or the raw image, and reports the size of every book made.
int Build(const Arguments& a, const std::string& viewer) {
  CheckShelfSize(a.sources.size());
  bool faulty = false;
  std::vector<std::string> labels;
  std::vector<CompiledBook> compiled;
  std::vector<AttachedBook> books;
  for (const Source& source : a.sources) {
    std::optional<std::vector<CompiledBook>> made = Compile(source);
    if (!made) {
      faulty = true;
      continue;
    }
    for (size_t i = 0; i < made->size(); ++i) {
      const std::string number = std::to_string(i + 1) + "/" + std::to_string(made->size());
      labels.push_back(InputName(source.path) + (made->size() == 1 ? "" : " " + number));
      books.push_back(ShelfBook((*made)[i].image, source.path));
      books.back().record = (*made)[i].record;
      compiled.push_back(std::move((*made)[i]));
    }
  }
  if (faulty) return 1;
  if (a.command == "build") {
    Attach(books, viewer, a.output);
  } else {
    WriteFileAtomically(a.output, books[0].image, false);
  }
  for (size_t i = 0; i < compiled.size(); ++i)
    ReportSizes(labels[i], compiled[i], IsStandardOutput(a.output) ? stderr : stdout);
  return 0;
}

int Run(const Arguments& a, const char* argv0) {
  RefuseOutputOverInput(a);
  const std::string viewer = a.viewer.empty() ? DefaultViewer(argv0) : a.viewer;
  if (a.command == "build" || a.command == "image") return Build(a, viewer);
  const std::string& input = a.inputs[0];
  if (a.command == "attach") {
    std::vector<AttachedBook> books;
    for (const std::string& path : a.inputs) {
      std::vector<uint8_t> image = ReadInput(path);
      if (image.size() != kImageSize) {
        throw std::runtime_error(InputName(path) + " is " + std::to_string(image.size()) +
                                 " bytes, not a " + std::to_string(kImageSize) +
                                 "-byte book image");
      }
      CheckImage(InputName(path), image);
      std::optional<BookRecord> record = path == "-" ? std::nullopt : RecordOf(path, image);
      books.push_back(ShelfBook(std::move(image), path));
      books.back().record = std::move(record);
    }
    Attach(books, viewer, a.output);
  } else if (a.command == "extract") {
    const std::vector<AttachedBook> books = BooksOf(input, false);
    if (a.all) {
      for (const std::string& path : ExtractAll(books, a.output))
        std::cout << ShownInMessage(path) << "\n";
    } else if (books.size() > 1) {
      throw std::runtime_error(InputName(input) + " is a shelf of " + std::to_string(books.size()) +
                               " books; extract --all writes them into a directory");
    } else {
      WriteFileAtomically(a.output, books[0].image, false);
      if (books[0].record && !IsStandardOutput(a.output)) {
        WriteFileAtomically(RecordPath(a.output), RecordFile(*books[0].record, books[0].image),
                            false);
      }
    }
  } else {
    const std::vector<AttachedBook> books = BooksOf(input, true);
    for (size_t i = 0; i < books.size(); ++i) {
      const std::string name = InputName(input);
      CheckImage(books.size() == 1 ? name : name + ": " + BookOnShelf(books, i), books[i].image);
    }
    std::cout << DumpBooks(books);
  }
  return 0;
}

}  // namespace
}  // namespace quire::authoring

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << quire::authoring::kUsage << quire::authoring::kHelp;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "quire-book " QUIRE_VERSION "\n";
    return 0;
  }
  try {
    return quire::authoring::Run(quire::authoring::Parse(args), argv[0]);
  } catch (const quire::authoring::UsageError& e) {
    std::cerr << "quire-book: " << quire::ShownInMessage(e.what()) << "\n"
              << quire::authoring::kUsage;
  } catch (const std::exception& e) {
    std::cerr << "quire-book: " << quire::ShownInMessage(e.what()) << "\n";
  }
  return 1;
}
