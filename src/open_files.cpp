/*
 * Turns the command-line parameters into at most one opened book image in memory. OpenGivenFile
 * has ReadParameters part colour parameters from file names; OpenFile then reads the bytes, asks
 * ImageIn whether they already hold a book, and otherwise passes them to Compiled with the kind
 * taken from the extension. Each image returned has passed ValidateImage. Failures travel up as
 * OpenFailure with finished message lines, which OpenGivenFile writes to standard error before it
 * returns false.
 */
#include "open_files.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string_view>

#include "book/book_image.h"
#include "book/book_loader.h"
#include "platform/message_text.h"
#include "platform/standard_input.h"
#include "platform/whole_file.h"
#include "tools/book_source.h"
#include "tools/markdown_source.h"
#include "tools/shown_text.h"
#include "tools/source_error.h"

namespace quire {

namespace {

constexpr const char* kStandardInput = "standard input";
// The literal is split because E is a hexadecimal digit: in one piece, the escape would run on
// into it.
constexpr std::string_view kElfMagic =
    "\x7F"
    "ELF";

bool IsDigits(const std::string& parameter) {
  // all_of is true for an empty range, so the empty parameter is ruled out first and counts as a
  // file name.
  return !parameter.empty() && std::all_of(parameter.begin(), parameter.end(),
                                           [](char c) { return c >= '0' && c <= '9'; });
}

std::string Line(const std::string& text) {
  return ShownInMessage("quire: " + text) + "\n";
}

// The last component of a path, and its extension in lower case ("" when it has none).
std::string BaseName(const std::string& path) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
  return path.substr(path.find_last_of('/') + 1);
}
std::string Extension(const std::string& path) {
  const std::string base = BaseName(path);
  const size_t dot = base.find_last_of('.');
  // A leading dot marks a hidden file, not an extension: ".notes" has none, while "a.tar.GZ" gives
  // ".gz".
  if (dot == std::string::npos || dot == 0) return "";
  std::string extension = base.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return extension;
}
std::string Stem(const std::string& path) {
  const std::string base = BaseName(path);
  // Lowering the case keeps the length, so the extension's size also fits the original: "Guide.MD"
  // loses 3 characters and gives "Guide".
  return base.substr(0, base.size() - Extension(path).size());
}

// Every error of a source, as quire-book reports them.
OpenFailure SourceFailure(const std::string& name, const tools::SourceErrors& errors) {
  std::string text;
  for (const tools::SourceMessage& m : errors.Messages()) {
    if (m.kind != tools::SourceMessage::Kind::Error) continue;
    const std::string place =
        m.line > 0 ? ":" + std::to_string(m.line) + ":" + std::to_string(m.column) : "";
    text += Line(name + place + ": " + m.message);
  }
  if (errors.StoppedAt() > 0) {
    text += Line(name + ": " + std::to_string(tools::SourceReport::kMaxErrors) +
                 " errors, the most reported: stopped reading at line " +
                 std::to_string(errors.StoppedAt()));
  }
  return OpenFailure(text);
}

std::vector<uint8_t> Checked(const std::string& name, std::vector<uint8_t> image) {
  if (const auto fault = ValidateImage(image))
    throw OpenFailure(Line(name + ": damaged book: " + *fault));
  return image;
}

// The image that a book executable carries, or the file itself when it is a valid raw image;
// nothing when the file is neither.
std::optional<std::vector<uint8_t>> ImageIn(const std::string& name, std::vector<uint8_t>& bytes) {
  AttachedImage attached = FindAttachedImage(bytes);
  if (attached.status == AttachedImage::Status::Damaged)
    throw OpenFailure(Line(name + ": damaged book: " + attached.error));
  if (attached.status == AttachedImage::Status::Found)
    return Checked(name, std::move(attached.image));
  // Tested only after the search for an attached image, since a book executable may begin with the
  // same bytes. Without this refusal a program that holds no book would go on to be compiled as
  // text.
  if (std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())
          .starts_with(kElfMagic)) {
    throw OpenFailure(Line(name + ": no book in this file"));
  }
  // bytes is moved from only here; on nullopt it is intact, and OpenFile goes on to compile it.
  if (bytes.size() == kImageSize && !ValidateImage(bytes)) return std::move(bytes);
  return std::nullopt;
}

// A source compiled in memory; its warnings are left unsaid, as a reader has no use for them.
OpenedBook Compiled(const std::string& name, std::string_view source, const std::string& kind,
                    const tools::AuthoringOptions& options) {
  try {
    const tools::CompiledBook book = kind == ".qb"   ? tools::CompileBook(source, options)
                                     : kind == ".md" ? tools::CompileMarkdown(source, options)
                                                     : tools::CompileShownText(source, options);
    return {Checked(name, book.image), options.name, kind == ".md" || kind == ".qb"};
  } catch (const tools::SourceErrors& errors) {
    throw SourceFailure(name, errors);
  }
}

// The view borrows the bytes, so the vector must outlive its use.
std::string_view Text(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

OpenRequest ReadParameters(const std::vector<std::string>& parameters, bool standardInputIsText) {
  OpenRequest request;
  for (const std::string& parameter : parameters)
    (IsDigits(parameter) ? request.colourParameters : request.files).push_back(parameter);
  if (request.files.empty() && standardInputIsText) request.files.push_back("-");
  return request;
}

OpenedBook OpenFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = path == "-" ? ReadStandardInput(kStandardInput) : ReadFileBytes(path);
  } catch (const std::runtime_error& e) {
    throw OpenFailure(Line(e.what()));
  }
  // Standard input has no extension and is not searched for an image: it is compiled as shown
  // text.
  if (path == "-") return Compiled(kStandardInput, Text(bytes), "", {});
  if (auto image = ImageIn(path, bytes)) return {std::move(*image), Stem(path), true};
  tools::AuthoringOptions options;
  options.name = Stem(path);
  std::string kind = Extension(path);
  if (kind == ".markdown") kind = ".md";
  return Compiled(path, Text(bytes), kind, options);
}

bool OpenGivenFile(ViewerSettings& settings, std::vector<uint8_t>& image) {
  OpenRequest request = ReadParameters(settings.parameters, StandardInputIsText());
  settings.parameters = request.colourParameters;
  // True here means no failure, not that a book was opened: image and menuAtStart keep their
  // values.
  if (request.files.empty() || ColourParameterRefused(settings.parameters)) return true;
  if (request.files.size() > 1) {
    std::fputs("quire: one file at a time\n", stderr);
    return false;
  }
  try {
    OpenedBook opened = OpenFile(request.files.front());
    image = std::move(opened.image);
    settings.menuAtStart = opened.menuAtStart;
  } catch (const OpenFailure& failure) {
    std::fputs(failure.what(), stderr);
    return false;
  }
  // Done last, because the text had to be read from standard input first.
  if (request.files.front() == "-") PutTerminalOnStandardInput();
  return true;
}

}  // namespace quire
