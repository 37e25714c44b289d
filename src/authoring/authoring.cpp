#include "authoring/authoring.h"

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "authoring/epub_source.h"
#include "authoring/fb2_source.h"
#include "authoring/html_source.h"
#include "authoring/markdown_source.h"
#include "authoring/text_source.h"
#include "authoring/zip_archive.h"

namespace quire::authoring {

std::string SourceName(const std::string& path) {
  return path == "-" ? "" : std::filesystem::path(path).stem().string();
}

std::optional<SourceKind> KindOfExtension(const std::string& path) {
  struct Named {
    std::string_view extension;
    SourceKind kind;
  };
  static constexpr std::array<Named, 11> kKinds = {{{".qb", SourceKind::Book},
                                                    {".md", SourceKind::Markdown},
                                                    {".markdown", SourceKind::Markdown},
                                                    {".txt", SourceKind::Text},
                                                    {".epub", SourceKind::Epub},
                                                    {".fb2", SourceKind::Fb2},
                                                    {".fb2.zip", SourceKind::Fb2},
                                                    {".html", SourceKind::Html},
                                                    {".htm", SourceKind::Html},
                                                    {".xhtml", SourceKind::Html},
                                                    {".xht", SourceKind::Html}}};
  const auto lower = [](std::string text) {
    for (char& c : text)
      c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return text;
  };
  const std::filesystem::path name = std::filesystem::path(path).filename();
  std::string extension = lower(name.extension().string());
  if (extension == ".zip") extension = lower(name.stem().extension().string()) + extension;
  for (const Named& named : kKinds) {
    if (named.extension == extension) return named.kind;
  }
  return std::nullopt;
}

std::optional<SourceKind> KindOfContent(std::string_view bytes) {
  if (IsEpubContainer(bytes)) return SourceKind::Epub;
  return std::nullopt;
}

SourceKind KindOf(const std::string& path, const std::optional<std::string>& from) {
  if (from) {
    if (*from == "markdown") return SourceKind::Markdown;
    if (*from == "text") return SourceKind::Text;
    if (*from == "book") return SourceKind::Book;
    if (*from == "epub") return SourceKind::Epub;
    if (*from == "fb2") return SourceKind::Fb2;
    if (*from == "html") return SourceKind::Html;
    throw std::invalid_argument("--from takes markdown, text, book, epub, fb2 or html, not " +
                                *from);
  }
  return KindOfExtension(path).value_or(SourceKind::Book);
}

bool TakesSections(SourceKind kind) {
  return kind == SourceKind::Markdown || kind == SourceKind::Html || kind == SourceKind::Text;
}

AuthoringOptions MakeAuthoringOptions(SourceKind kind, const std::string& path,
                                      const std::optional<std::string>& sections, bool verbatim) {
  if (!TakesSections(kind) && sections) {
    throw std::invalid_argument("--sections belongs to Markdown, HTML and plain text sources");
  }
  if (kind != SourceKind::Text && verbatim) {
    throw std::invalid_argument("--verbatim belongs to plain text sources");
  }
  AuthoringOptions options;
  options.name = SourceName(path);
  options.verbatim = verbatim;
  if ((kind == SourceKind::Markdown || kind == SourceKind::Html) && sections) {
    if (sections->size() != 1 || (*sections)[0] < '1' || (*sections)[0] > '6') {
      throw std::invalid_argument(
          "--sections takes a heading level from 1 to 6 for Markdown and HTML");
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
  BookWriter writer(options, options.volumes);
  write(source, options, writer);
  if (options.volumes) return writer.FinishVolumes();
  return {writer.Finish()};
}

SourceWriter WriterOf(SourceKind kind) {
  switch (kind) {
    case SourceKind::Markdown:
      return WriteMarkdown;
    case SourceKind::Text:
      return WriteText;
    case SourceKind::Epub:
      return WriteEpub;
    case SourceKind::Fb2:
      return WriteFb2;
    case SourceKind::Html:
      return WriteHtml;
    case SourceKind::Book:
      break;
  }
  return nullptr;
}

std::vector<CompiledBook> CompileSource(SourceKind kind, std::string_view source,
                                        const AuthoringOptions& options) {
  return CompileWith(WriterOf(kind), source, options);
}

}  // namespace quire::authoring
