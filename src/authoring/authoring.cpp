/*
 * Turns a path and the command line's choices into a kind of source and a set of options, then
 * compiles the source text into books. The kind comes first, since it decides which options are
 * accepted and which writer runs. A book source goes straight to the compiler, while Markdown and
 * plain text are written into a BookWriter that is then finished. Nothing is kept between calls.
 */
#include "authoring/authoring.h"

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "authoring/markdown_source.h"
#include "authoring/text_source.h"

namespace quire::authoring {

std::string SourceName(const std::string& path) {
  // Only the last extension goes: "docs/guide.en.md" gives "guide.en".
  return path == "-" ? "" : std::filesystem::path(path).stem().string();
}

std::optional<SourceKind> KindOfExtension(const std::string& path) {
  struct Named {
    std::string_view extension;
    SourceKind kind;
  };
  static constexpr std::array<Named, 4> kKinds = {{{".qb", SourceKind::Book},
                                                   {".md", SourceKind::Markdown},
                                                   {".markdown", SourceKind::Markdown},
                                                   {".txt", SourceKind::Text}}};
  std::string extension = std::filesystem::path(path).extension().string();
  // Folds ASCII capitals by hand, whatever the locale: 'M' is 77 and becomes 109, 'm', so ".MD"
  // finds ".md". The dot stays, as the table's entries have it.
  for (char& c : extension)
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  for (const Named& named : kKinds) {
    if (named.extension == extension) return named.kind;
  }
  return std::nullopt;
}

SourceKind KindOf(const std::string& path, const std::optional<std::string>& from) {
  if (from) {
    if (*from == "markdown") return SourceKind::Markdown;
    if (*from == "text") return SourceKind::Text;
    if (*from == "book") return SourceKind::Book;
    throw std::invalid_argument("--from takes markdown, text or book, not " + *from);
  }
  return KindOfExtension(path).value_or(SourceKind::Book);
}

AuthoringOptions MakeAuthoringOptions(SourceKind kind, const std::string& path,
                                      const std::optional<std::string>& sections, bool verbatim) {
  if (kind == SourceKind::Book && sections) {
    throw std::invalid_argument("--sections belongs to Markdown and plain text sources");
  }
  if (kind != SourceKind::Text && verbatim) {
    throw std::invalid_argument("--verbatim belongs to plain text sources");
  }
  // Fields not set below keep their defaults; volumes stays false, so CompileWith returns one book
  // unless the caller sets it.
  AuthoringOptions options;
  options.name = SourceName(path);
  options.verbatim = verbatim;
  if (kind == SourceKind::Markdown && sections) {
    // The length is tested first, so an empty value is refused before its first character is read;
    // "3" passes and becomes 3 below.
    if (sections->size() != 1 || (*sections)[0] < '1' || (*sections)[0] > '6') {
      throw std::invalid_argument("--sections takes a heading level from 1 to 6 for Markdown");
    }
    options.sectionLevels = (*sections)[0] - '0';
  }
  if (kind == SourceKind::Text && sections) {
    if (sections->empty()) throw std::invalid_argument("--sections takes a pattern for text");
    options.sectionPattern = *sections;
  }
  return options;
}

std::vector<CompiledBook> CompileWith(SourceWriter write, std::string_view source,
                                      const AuthoringOptions& options) {
  if (write == nullptr) {
    if (options.volumes) return CompileVolumes(source, options);
    return {CompileBook(source, options)};
  }
  // The writer is told at the start whether volumes are wanted, and the same flag picks the
  // matching finish, after write has filled it.
  BookWriter writer(options, options.volumes);
  write(source, options, writer);
  if (options.volumes) return writer.FinishVolumes();
  return {writer.Finish()};
}

std::vector<CompiledBook> CompileSource(SourceKind kind, std::string_view source,
                                        const AuthoringOptions& options) {
  const SourceWriter write = kind == SourceKind::Markdown ? WriteMarkdown
                             : kind == SourceKind::Text   ? WriteText
                                                          : nullptr;
  return CompileWith(write, source, options);
}

}  // namespace quire::authoring
