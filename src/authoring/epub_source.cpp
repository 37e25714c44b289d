/*
 * Turns an EPUB archive into a book: WriteEpub opens it, reads the package, refuses encrypted
 * text, settles the encoding, writes the metadata and then lets EpubReader render the spine. The
 * reader first loads the table of contents, whose entries become section marks handed to the
 * renderer of the document they name. Marks that found no line are carried into the next document,
 * and parsed style sheets are kept for the whole book. ArchiveError and EbookRefusal end the work
 * with a single error.
 */
#include "authoring/epub_source.h"

#include <map>
#include <set>

#include "authoring/book_encoding.h"
#include "authoring/book_metadata.h"
#include "authoring/css_hiding.h"
#include "authoring/epub_contents.h"
#include "authoring/epub_package.h"
#include "authoring/xhtml_renderer.h"
#include "authoring/xml_tree.h"
#include "authoring/zip_archive.h"

namespace quire::authoring {

namespace {

constexpr std::string_view kXhtmlType = "application/xhtml+xml";
constexpr std::string_view kHtmlType = "text/html";

class EpubReader {
 public:
  EpubReader(ZipArchive& zip, const EpubPackage& package, const AuthoringOptions& options,
             BookWriter& writer)
      : zip_(zip), package_(package), options_(options), writer_(writer) {}

  // The encoding of the book, before anything is written: UTF-8 when a letter of the metadata,
  // the table of contents or a document needs it (their bytes looked at as they stand, the markup
  // being ASCII), each document unpacked once more for it.
  TextEncoding Encoding() {
    // An encoding set in the options wins, and no entry is unpacked to check it.
    if (options_.encoding) return *options_.encoding;
    std::string metadata = package_.title;
    for (const std::string& creator : package_.creators)
      metadata += " " + creator;
    // The metadata is already in memory, so it is tried before any entry has to be unpacked.
    if (ChosenEncoding(metadata, std::nullopt) == TextEncoding::Utf8) return TextEncoding::Utf8;
    // Nav, Ncx and Item can each give nullptr, which the loop below passes over.
    std::vector<const EpubItem*> items = {package_.Nav(), package_.Ncx()};
    for (const std::string& id : package_.spine)
      items.push_back(package_.Item(id));
    for (const EpubItem* item : items) {
      if (item == nullptr) continue;
      std::optional<std::string> bytes;
      // A damaged entry is passed over without a message, since ReadEntry gives the warning when
      // the entry is read for the book itself.
      try {
        bytes = zip_.Read(item->path);
      } catch (const DamagedEntry&) {
      }
      if (bytes && ChosenEncoding(*bytes, std::nullopt) == TextEncoding::Utf8)
        return TextEncoding::Utf8;
    }
    return TextEncoding::Cp437;
  }

  void Write() {
    // Must come before the documents: Render looks up toc_ and titles_ to place the sections.
    ReadContents();
    for (const std::string& id : package_.spine) {
      if (writer_.Report().StoppedAtLimit()) return;
      Document(id);
    }
  }

 private:
  // The navigation document's entries, else the NCX's, their titles as stored text; entries
  // that name no document of the spine start no section.
  void ReadContents() {
    const EpubItem* nav = package_.Nav();
    if (nav != nullptr) {
      if (auto bytes = ReadEntry(zip_, nav->path, "the navigation document", writer_))
        toc_ = ReadNav(*bytes, nav->path);
    }
    const EpubItem* ncx = package_.Ncx();
    // The NCX also steps in when a navigation document exists but is missing from the archive,
    // damaged or without entries, as toc_ is still empty then.
    if (toc_.empty() && ncx != nullptr) {
      if (auto bytes = ReadEntry(zip_, ncx->path, "the NCX", writer_))
        toc_ = ReadNcx(*bytes, ncx->path);
    }
    // `warned` holds the paths already reported, so ten entries that name the same absent document
    // give one warning.
    std::set<std::string> spine, warned;
    for (const std::string& id : package_.spine)
      if (const EpubItem* item = package_.Item(id)) spine.insert(item->path);
    for (const TocEntry& entry : toc_) {
      // A title is stored for each entry, even one that starts no section, because Render uses the
      // same index for toc_ and titles_.
      titles_.push_back(MetadataText(writer_, entry.label, 0));
      if (!spine.contains(entry.path) && warned.insert(entry.path).second) {
        writer_.Warn(0, 0,
                     "the table of contents names " + entry.path +
                         ", which is not in the spine; its entries start no section");
      }
    }
  }

  void Document(const std::string& id) {
    const EpubItem* item = package_.Item(id);
    if (item == nullptr) {
      writer_.Warn(
          0, 0,
          "the spine names the item \"" + id + "\", which the manifest does not hold; left out");
      return;
    }
    const bool xhtml = item->mediaType == kXhtmlType;
    if (!xhtml && item->mediaType != kHtmlType) {
      writer_.Warn(0, 0,
                   item->path + " in the spine is " +
                       (item->mediaType.empty() ? "of no media type" : item->mediaType) +
                       ", not XHTML; left out");
      return;
    }
    const std::optional<std::string> bytes = ReadEntry(zip_, item->path, "the spine item", writer_);
    if (!bytes) return;
    // XHTML is first held to strict XML. If that fails the HTML parser takes over with a warning,
    // while an item declared as text/html goes straight to it.
    XmlDoc doc = xhtml ? ParseXml(*bytes) : nullptr;
    if (!doc) {
      if (xhtml) writer_.Warn(0, 0, item->path + " is not well-formed XML; read as HTML");
      doc = ParseHtml(*bytes);
    }
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr) return;
    xmlNode* body = FindElement(root, "body");
    // The styles are gathered from the root rather than the body, since links to style sheets
    // normally stand in the head.
    Render(body != nullptr ? body : root, *item, StyleOf(root, item->path));
  }

  // The sections of the table of contents anchored in the document (once, should the spine
  // name it twice), after those that found no line in the documents before.
  void Render(const xmlNode* body, const EpubItem& item, const HiddenElements& hidden) {
    RenderSettings settings;
    settings.placed = false;
    settings.bookLinks = true;
    // With a table of contents the headings make no sections, or each chapter could be listed
    // twice.
    settings.sectionLevels = toc_.empty() ? options_.sectionLevels : 0;
    XhtmlRenderer renderer(writer_, settings, hidden);
    // Carried marks go in before the document's own, which keeps the sections in the order of the
    // contents. Moving them out is fine because carried_ is assigned anew after rendering.
    for (SectionMark& mark : carried_)
      renderer.Anchor("", std::move(mark));
    // insert tells whether this is the first time the document comes up. On a repeat its text is
    // rendered again, but its sections are not anchored a second time.
    if (rendered_.insert(item.path).second) {
      for (size_t i = 0; i < toc_.size(); ++i)
        if (toc_[i].path == item.path)
          renderer.Anchor(toc_[i].fragment, {toc_[i].level, titles_[i]});
    }
    // No break before the first text, so the book does not open with an empty page.
    if (writer_.LineCount() > 0) {
      writer_.MayCut();
      writer_.PageBreak(0);
    }
    renderer.Render(body);
    carried_ = renderer.Unplaced();
  }

  // The rules of the style sheets the document links, each read once from the archive, and of
  // its style elements.
  HiddenElements StyleOf(xmlNode* root, const std::string& path) {
    HiddenElements hidden;
    for (const xmlNode* n = root; n != nullptr; n = NextInOrder(n, root)) {
      if (!IsElement(n, "link")) continue;
      const std::string rel = Attribute(n, "rel").value_or("");
      const std::string href = Attribute(n, "href").value_or("");
      // A substring test, so a rel of "alternate stylesheet" counts too.
      if (rel.find("stylesheet") == std::string::npos || href.empty()) continue;
      const std::string sheet = ResolveTarget(path, href).path;
      // A sheet that is missing or damaged leaves an entry without rules in sheets_, so the next
      // document that links it does not unpack it again.
      auto [at, added] = sheets_.try_emplace(sheet);
      if (added) {
        try {
          at->second.Read(zip_.Read(sheet).value_or(""));
        } catch (const DamagedEntry&) {
        }
      }
      hidden.Add(at->second);
    }
    hidden.ReadStyleElements(root);
    return hidden;
  }

  // The reader only borrows these four, so they have to outlive it, as they do in WriteEpub.
  ZipArchive& zip_;
  const EpubPackage& package_;
  const AuthoringOptions& options_;
  BookWriter& writer_;
  std::vector<TocEntry> toc_;
  std::vector<std::string> titles_;  // of the entries of toc_, as stored text
  std::vector<SectionMark> carried_;
  std::set<std::string> rendered_;
  std::map<std::string, HiddenElements> sheets_;
};

}  // namespace

void WriteEpub(std::string_view source, const AuthoringOptions& options, BookWriter& writer) {
  try {
    ZipArchive zip(source);
    const EpubPackage package = ReadPackage(zip, writer);
    // Comes before Encoding, which would otherwise judge the letters of encrypted bytes.
    RefuseEncrypted(zip, package);
    EpubReader reader(zip, package, options, writer);
    // The encoding has to be fixed before the metadata is written, since titles and text are
    // stored in it.
    writer.UseEncoding(reader.Encoding());
    WriteMetadata(writer, package.title, package.creators, 0);
    reader.Write();
  } catch (const ArchiveError& e) {
    writer.Error(SourceError(0, 0, e.what()));
  } catch (const EbookRefusal& e) {
    writer.Error(SourceError(0, 0, e.what()));
  }
  // Reached after an error as well, so a refused book still gets a name, as does one whose
  // metadata has no title.
  if (!writer.HasTitle()) writer.NameTitle(options.name);
}

}  // namespace quire::authoring
