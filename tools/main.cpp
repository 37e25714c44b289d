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
#include "tools/authoring.h"
#include "tools/book_dump.h"
#include "tools/book_source.h"
#include "tools/source_error.h"
#include "tools/viewer_check.h"

namespace quire::tools {
namespace {

constexpr const char* kUsage =
    "usage: quire-book build SOURCE -o BOOK [--viewer PATH] [SOURCE-OPTIONS]\n"
    "       quire-book image SOURCE -o FILE [SOURCE-OPTIONS]\n"
    "       quire-book attach IMAGE -o BOOK [--viewer PATH]\n"
    "       quire-book extract BOOK -o IMAGE\n"
    "       quire-book dump IMAGE|BOOK\n"
    "       quire-book --help | --version\n"
    "SOURCE-OPTIONS: [--from book|markdown|text] [--sections N|REGEX] [--verbatim] [--strict]\n";

// What --help adds to the usage.
constexpr const char* kHelp =
    "build makes a book executable from a source, image a raw book image; attach makes a book\n"
    "executable from a raw image, extract takes the image out of one, dump lists every header\n"
    "field and line. The viewer is the quire beside quire-book unless --viewer names one.\n"
    "An input named - is read from standard input (<stdin> in messages).\n"
    "A SOURCE ending in .md or .markdown is Markdown, one ending in .txt plain text, any other\n"
    "(standard input too) a book source, unless --from names its kind. --sections chooses the\n"
    "heading levels of Markdown that start sections (1 to N), or the pattern of the plain-text\n"
    "lines that do; --verbatim keeps the lines of a plain text as they are.\n"
    "A character of the source without a code page 437 form is written as a stand-in (-- for\n"
    "an em dash, the base letter for an accented one, ? when there is none), and one warning\n"
    "counts them; --strict makes each an error. Every error of a source is reported (the first\n"
    "50) and nothing is written. The formats are described in docs/book-format.md.\n";

constexpr const char* kStandardInputName = "<stdin>";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Arguments {
  std::string command;
  std::string input;
  std::string output;
  std::string viewer;
  std::optional<std::string> from, sections;
  bool verbatim = false;
  bool strict = false;
  SourceKind kind = SourceKind::Book;
  AuthoringOptions authoring;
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
    } else if ((args[i] == "--from" || args[i] == "--sections") && i + 1 < args.size()) {
      std::optional<std::string>& target = args[i] == "--from" ? a.from : a.sections;
      target = args[++i];
    } else if (args[i] == "--verbatim" || args[i] == "--strict") {
      (args[i] == "--verbatim" ? a.verbatim : a.strict) = true;
    } else if (a.input.empty() && (args[i] == "-" || !args[i].starts_with("-"))) {
      a.input = args[i];
    } else {
      throw UsageError("unexpected argument " + args[i]);
    }
  }
  if (a.input.empty()) throw UsageError(a.command + " needs an input file");
  const bool wantsOutput = a.command != "dump";
  if (wantsOutput && a.output.empty()) throw UsageError(a.command + " needs -o OUTPUT");
  if (!wantsOutput && !a.output.empty()) throw UsageError("dump writes to standard output");
  if (!a.viewer.empty() && a.command != "build" && a.command != "attach") {
    throw UsageError("--viewer belongs to build and attach");
  }
  const bool compiles = a.command == "build" || a.command == "image";
  if (!compiles && (a.from || a.sections || a.verbatim || a.strict)) {
    throw UsageError("--from, --sections, --verbatim and --strict belong to build and image");
  }
  if (!compiles) return a;
  try {
    a.kind = KindOf(a.input, a.from);
    a.authoring = MakeAuthoringOptions(a.kind, a.input, a.sections, a.verbatim);
    a.authoring.strict = a.strict;
  } catch (const std::invalid_argument& e) {
    throw UsageError(e.what());
  }
  return a;
}

std::string DefaultViewer(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = argv0;
  return (self.parent_path() / "quire").string();
}

// The input as messages name it.
std::string InputName(const std::string& path) {
  return path == "-" ? kStandardInputName : path;
}

std::vector<uint8_t> ReadInput(const std::string& path) {
  return path == "-" ? ReadStandardInput(kStandardInputName) : ReadFileBytes(path);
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

// The book of a source, its warnings printed; nothing when the source has errors, which are
// printed then.
std::optional<CompiledBook> Compile(const Arguments& a) {
  const std::string name = InputName(a.input);
  const std::vector<uint8_t> bytes = ReadInput(a.input);
  try {
    CompiledBook book = CompileSource(
        a.kind, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        a.authoring);
    const auto fault = ValidateImage(book.image);
    if (fault) throw std::logic_error("the generator made a damaged image: " + *fault);
    PrintMessages(name, book.warnings);
    return book;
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

// The image a file holds: the file itself when it is a raw image, else its attachment.
std::vector<uint8_t> ImageOf(const std::string& path, bool rawAllowed) {
  std::vector<uint8_t> bytes = ReadInput(path);
  if (rawAllowed && bytes.size() == kImageSize) return bytes;
  AttachedImage attached = FindAttachedImage(bytes);
  if (attached.status == AttachedImage::Status::Damaged)
    throw std::runtime_error(InputName(path) + ": damaged book: " + attached.error);
  if (attached.status == AttachedImage::Status::None) {
    throw std::runtime_error(InputName(path) + " is neither a " + std::to_string(kImageSize) +
                             "-byte book image nor a book executable");
  }
  return attached.image;
}

void CheckImage(const std::string& path, const std::vector<uint8_t>& image) {
  if (const auto fault = ValidateImage(image))
    throw std::runtime_error(InputName(path) + ": damaged book: " + *fault);
}

void Attach(const std::vector<uint8_t>& image, const std::string& viewer,
            const std::string& output) {
  const std::vector<uint8_t> program = ReadFileBytes(viewer);
  if (!IsQuireViewer(program)) throw std::runtime_error(viewer + ": not a Quire viewer");
  std::vector<uint8_t> book;
  try {
    book = AttachImage(program, image);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(viewer + ": " + e.what());
  }
  WriteFileAtomically(output, book, true);
}

// An output written over its own input would replace the source with the result and lose it.
void RefuseOutputOverInput(const Arguments& a) {
  std::error_code error;
  const bool same = a.input == "-" ? IsStandardInput(a.output)
                                   : std::filesystem::equivalent(a.input, a.output, error);
  if (!a.output.empty() && same) {
    throw std::runtime_error(a.output + " is the input file; name another output");
  }
}

int Run(const Arguments& a, const char* argv0) {
  RefuseOutputOverInput(a);
  const std::string viewer = a.viewer.empty() ? DefaultViewer(argv0) : a.viewer;
  if (a.command == "build" || a.command == "image") {
    const std::optional<CompiledBook> book = Compile(a);
    if (!book) return 1;
    if (a.command == "build") {
      Attach(book->image, viewer, a.output);
    } else {
      WriteFileAtomically(a.output, book->image, false);
    }
    ReportSizes(InputName(a.input), *book, IsStandardOutput(a.output) ? stderr : stdout);
  } else if (a.command == "attach") {
    const std::vector<uint8_t> image = ReadInput(a.input);
    if (image.size() != kImageSize) {
      throw std::runtime_error(InputName(a.input) + " is " + std::to_string(image.size()) +
                               " bytes, not a " + std::to_string(kImageSize) + "-byte book image");
    }
    CheckImage(a.input, image);
    Attach(image, viewer, a.output);
  } else if (a.command == "extract") {
    const std::vector<uint8_t> image = ImageOf(a.input, false);
    WriteFileAtomically(a.output, image, false);
  } else {
    const std::vector<uint8_t> image = ImageOf(a.input, true);
    CheckImage(a.input, image);
    std::cout << DumpImage(BookImage(image));
  }
  return 0;
}

}  // namespace
}  // namespace quire::tools

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << quire::tools::kUsage << quire::tools::kHelp;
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
