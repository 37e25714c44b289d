// quire-book, the book generator: compiles a book source into a book image, attaches an image to
// a copy of the viewer, takes it out again, and lists an image for checking by eye.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "book/book_image.h"
#include "book/book_loader.h"
#include "platform/message_text.h"
#include "platform/whole_file.h"
#include "tools/book_source.h"
#include "tools/shelf.h"
#include "tools/source_error.h"
#include "tools/viewer_check.h"

namespace quire::tools {
namespace {

constexpr const char* kUsage =
    "usage: quire-book build SOURCE... -o BOOK [--volumes] [--viewer PATH]\n"
    "                                                            book executable from sources\n"
    "       quire-book image SOURCE -o FILE                      raw book image from a source\n"
    "       quire-book attach IMAGE... -o BOOK [--viewer PATH]   book executable from raw images\n"
    "       quire-book extract BOOK -o IMAGE                     raw image of a book executable\n"
    "       quire-book extract --all BOOK -o DIR                 DIR/book01.img, ... of a shelf\n"
    "       quire-book dump IMAGE|BOOK                           every header field and line\n"
    "       quire-book --help | --version\n"
    "The viewer is the quire beside quire-book unless --viewer names one.\n"
    "Several sources or images make a shelf: one executable that offers its books in a list.\n"
    "--volumes: a source too long for one book becomes as many books as it needs.\n"
    "The source format is described in docs/book-format.md.\n";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Arguments {
  std::string command;
  std::vector<std::string> inputs;
  std::string output;
  std::string viewer;
  bool all = false;      // extract: every book of a shelf
  bool volumes = false;  // build: a source too long for one book makes several
};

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
    } else if (args[i] == "--all" && a.command == "extract") {
      a.all = true;
    } else if (args[i] == "--volumes" && a.command == "build") {
      a.volumes = true;
    } else if (!args[i].starts_with("-")) {
      a.inputs.push_back(args[i]);
    } else {
      throw UsageError("unexpected argument " + args[i]);
    }
  }
  if (a.inputs.empty()) throw UsageError(a.command + " needs an input file");
  if (a.inputs.size() > 1 && a.command != "build" && a.command != "attach")
    throw UsageError(a.command + " takes one input file");
  const bool wantsOutput = a.command != "dump";
  if (wantsOutput && a.output.empty()) throw UsageError(a.command + " needs -o OUTPUT");
  if (!wantsOutput && !a.output.empty()) throw UsageError("dump writes to standard output");
  if (!a.viewer.empty() && a.command != "build" && a.command != "attach") {
    throw UsageError("--viewer belongs to build and attach");
  }
  return a;
}

std::string DefaultViewer(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = argv0;
  return (self.parent_path() / "quire").string();
}

// The book of a source, or with `volumes` as many as it needs.
std::vector<CompiledBook> Compile(const std::string& path, bool volumes) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  try {
    const std::string_view source(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<CompiledBook> books;
    if (volumes) {
      books = CompileVolumes(source);
    } else {
      books.push_back(CompileBook(source));
    }
    for (const CompiledBook& book : books) {
      const auto fault = ValidateImage(book.image);
      if (fault) throw std::logic_error("the generator made a damaged image: " + *fault);
    }
    for (const SourceWarning& w : books.front().warnings) {
      std::cerr << ShownInMessage("quire-book: " + path + ":" + std::to_string(w.line) + ":" +
                                  std::to_string(w.column) + ": warning: " + w.message)
                << "\n";
    }
    return books;
  } catch (const SourceError& e) {
    throw std::runtime_error(path + ":" + std::to_string(e.Line()) + ":" +
                             std::to_string(e.Column()) + ": " + e.what());
  }
}

// The sizes go to standard error when the book itself goes to standard output.
void ReportSizes(const std::string& path, const CompiledBook& book, FILE* to) {
  std::fprintf(
      to,
      "%s: %d lines, %d sections, %d backdrop lines; text %zu bytes raw, %zu stored (%.1f %%)\n",
      path.c_str(), book.lines, book.sections, book.backdropLines, book.rawBytes, book.storedBytes,
      book.rawBytes == 0
          ? 100.0
          : 100.0 * static_cast<double>(book.storedBytes) / static_cast<double>(book.rawBytes));
}

// The books a file holds: the file itself when it is a raw image, else its attachment.
std::vector<AttachedBook> BooksOf(const std::string& path, bool rawAllowed) {
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  if (rawAllowed && bytes.size() == kImageSize) return {{std::move(bytes), ShelfName(path)}};
  Attachment attached = FindAttachment(bytes);
  if (attached.status == Attachment::Status::Damaged)
    throw std::runtime_error(path + ": damaged book: " + attached.error);
  if (attached.status == Attachment::Status::None) {
    throw std::runtime_error(path + " is neither a " + std::to_string(kImageSize) +
                             "-byte book image nor a book executable");
  }
  return std::move(attached.books);
}

void CheckImage(const std::string& path, const std::vector<uint8_t>& image) {
  if (const auto fault = ValidateImage(image))
    throw std::runtime_error(path + ": damaged book: " + *fault);
}

void Attach(const std::vector<AttachedBook>& books, const std::string& viewer,
            const std::string& output) {
  CheckShelfSize(books.size());
  const std::vector<uint8_t> program = ReadFileBytes(viewer);
  if (!IsQuireViewer(program)) throw std::runtime_error(viewer + ": not a Quire viewer");
  std::vector<uint8_t> book;
  try {
    book = AttachBooks(program, books);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(viewer + ": " + e.what());
  }
  WriteFileAtomically(output, book, true);
}

// An output written over its own input would replace the source with the result and lose it.
void RefuseOutputOverInput(const Arguments& a) {
  std::error_code error;
  for (const std::string& input : a.inputs) {
    if (!a.output.empty() && std::filesystem::equivalent(input, a.output, error))
      throw std::runtime_error(a.output + " is the input file; name another output");
  }
}

int Run(const Arguments& a, const char* argv0) {
  RefuseOutputOverInput(a);
  const std::string viewer = a.viewer.empty() ? DefaultViewer(argv0) : a.viewer;
  if (a.command == "build" || a.command == "image") {
    CheckShelfSize(a.inputs.size());
    std::vector<CompiledBook> compiled;
    std::vector<std::string> labels;
    std::vector<AttachedBook> books;
    for (const std::string& input : a.inputs) {
      std::vector<CompiledBook> made = Compile(input, a.volumes);
      for (size_t i = 0; i < made.size(); ++i) {
        const std::string number = std::to_string(i + 1) + "/" + std::to_string(made.size());
        labels.push_back(made.size() == 1 ? input : input + " " + number);
        books.push_back({made[i].image, ShelfName(input)});
        compiled.push_back(std::move(made[i]));
      }
    }
    if (a.command == "build") {
      Attach(books, viewer, a.output);
    } else {
      WriteFileAtomically(a.output, books[0].image, false);
    }
    for (size_t i = 0; i < compiled.size(); ++i)
      ReportSizes(labels[i], compiled[i], IsStandardOutput(a.output) ? stderr : stdout);
  } else if (a.command == "attach") {
    std::vector<AttachedBook> books;
    for (const std::string& input : a.inputs) {
      std::vector<uint8_t> image = ReadFileBytes(input);
      if (image.size() != kImageSize) {
        throw std::runtime_error(input + " is " + std::to_string(image.size()) + " bytes, not a " +
                                 std::to_string(kImageSize) + "-byte book image");
      }
      CheckImage(input, image);
      books.push_back({std::move(image), ShelfName(input)});
    }
    Attach(books, viewer, a.output);
  } else if (a.command == "extract") {
    const std::vector<AttachedBook> books = BooksOf(a.inputs[0], false);
    if (a.all) {
      for (const std::string& path : ExtractAll(books, a.output))
        std::cout << path << "\n";
    } else if (books.size() > 1) {
      throw std::runtime_error(a.inputs[0] + " is a shelf of " + std::to_string(books.size()) +
                               " books; extract --all writes them into a directory");
    } else {
      WriteFileAtomically(a.output, books[0].image, false);
    }
  } else {
    const std::vector<AttachedBook> books = BooksOf(a.inputs[0], true);
    for (size_t i = 0; i < books.size(); ++i) {
      const bool one = books.size() == 1;
      CheckImage(one ? a.inputs[0] : a.inputs[0] + ": " + BookOnShelf(books, i), books[i].image);
    }
    std::cout << DumpBooks(books);
  }
  return 0;
}

}  // namespace
}  // namespace quire::tools

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << quire::tools::kUsage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "quire-book " QUIRE_VERSION "\n";
    return 0;
  }
  try {
    return quire::tools::Run(quire::tools::Parse(args), argv[0]);
  } catch (const quire::tools::UsageError& e) {
    std::cerr << "quire-book: " << quire::ShownInMessage(e.what()) << "\n" << quire::tools::kUsage;
  } catch (const std::exception& e) {
    std::cerr << "quire-book: " << quire::ShownInMessage(e.what()) << "\n";
  }
  return 1;
}
