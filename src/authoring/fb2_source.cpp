/*
 * Turns a FictionBook, plain or zipped, into a book: WriteFb2 unpacks and parses it, fixes the
 * encoding, then writes the description and the bodies. Each body gets its own renderer, as the
 * first makes sections of its nested parts and the later ones do not. Errors are reported to the
 * writer rather than thrown on, and the book is named from the options when no title was set.
 */
#include "authoring/fb2_source.h"

#include <algorithm>

#include "authoring/book_metadata.h"
#include "authoring/css_hiding.h"
#include "authoring/xhtml_renderer.h"
#include "authoring/xml_tree.h"
#include "authoring/zip_archive.h"

namespace quire::authoring {

namespace {

// Meant as no limit: deeper than sections are nested in practice.
constexpr int kEveryLevel = 1000;

bool IsFb2Name(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return name.ends_with(".fb2");
}

// The FB2 of a zip archive: its first .fb2 entry, or its only entry.
std::string Unzipped(std::string_view source) {
  ZipArchive zip(source);
  // A name ending in .fb2, in any case of letters, wins over the other entries; a lone entry is
  // taken whatever its name.
  for (size_t i = 0; i < zip.Count(); ++i)
    if (IsFb2Name(zip.Name(i))) return zip.Read(i);
  if (zip.Count() == 1) return zip.Read(0);
  throw ArchiveError("the archive holds no .fb2 file");
}

// "First Middle Last", else the nickname.
std::string AuthorName(const xmlNode* author) {
  std::string name;
  // A blank goes in only between parts that have text, so a missing middle name gives "First Last"
  // with one blank.
  for (const char* part : {"first-name", "middle-name", "last-name"}) {
    const std::string text = CollapsedText(FirstChild(author, part));
    if (!text.empty()) name += (name.empty() ? "" : " ") + text;
  }
  return name.empty() ? CollapsedText(FirstChild(author, "nickname")) : name;
}

void WriteDescription(const xmlNode* root, BookWriter& writer) {
  // Only title-info is looked at, so authors named elsewhere in the description do not reach the
  // info lines.
  const xmlNode* info = FirstChild(FirstChild(root, "description"), "title-info");
  if (info == nullptr) return;
  std::vector<std::string> authors;
  for (const xmlNode* a = FirstChild(info, "author"); a != nullptr; a = NextSibling(a, "author"))
    authors.push_back(AuthorName(a));
  const xmlNode* title = FirstChild(info, "book-title");
  WriteMetadata(writer, title ? CollapsedText(title) : "", authors, title ? LineOf(title) : 0);
}

// The first body is the text, its sections the menu; each later one (the notes, the comments)
// follows from a new page as one section, titled as the body is.
void WriteBodies(const xmlNode* root, BookWriter& writer) {
  const HiddenElements none;
  bool first = true;
  for (const xmlNode* body = FirstChild(root, "body"); body; body = NextSibling(body, "body")) {
    RenderSettings settings;
    settings.vocabulary = Vocabulary::Fb2;
    // Later bodies get 0, so the sections inside the notes do not fill the menu; the one anchor
    // set below stands for the whole body.
    settings.sectionLevels = first ? kEveryLevel : 0;
    XhtmlRenderer renderer(writer, settings, none);
    if (!first) {
      std::string title = CollapsedText(FirstChild(body, "title"));
      // A body without a title is called by its name attribute, and by "Notes" if it has none.
      if (title.empty()) title = Attribute(body, "name").value_or("Notes");
      renderer.Anchor("", {1, MetadataText(writer, title, LineOf(body))});
      writer.MayCut();
      writer.PageBreak(LineOf(body));
    }
    renderer.Render(body);
    first = false;
  }
}

}  // namespace

void WriteFb2(std::string_view source, const AuthoringOptions& options, BookWriter& writer) {
  // Declared outside the try block because `source` becomes a view into it and is still parsed,
  // perhaps twice, further down.
  std::string unzipped;
  try {
    if (IsZipArchive(source)) {
      unzipped = Unzipped(source);
      source = unzipped;
    }
  } catch (const std::runtime_error& e) {
    writer.Error(SourceError(0, 0, e.what()));
    writer.NameTitle(options.name);
    return;
  }
  XmlDoc doc = ParseXml(source);
  const bool recovered = !doc;
  // Recovery is tried only after the strict parse fails, which is how the warning below knows that
  // text may be lost.
  if (recovered) doc = ParseXml(source, true);
  const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (root != nullptr && recovered)
    writer.Warn(0, 0, "the FB2 is not well-formed XML; what could be read of it is shown");
  if (root == nullptr) {
    writer.Error(SourceError(0, 0, "the FB2 cannot be read as XML"));
  } else {
    // The encoding comes first, since the description and the bodies are stored in it.
    writer.UseEncoding(TreeEncoding(root, options.encoding));
    WriteDescription(root, writer);
    WriteBodies(root, writer);
  }
  if (!writer.HasTitle()) writer.NameTitle(options.name);
}

}  // namespace quire::authoring
