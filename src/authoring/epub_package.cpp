/*
 * Finds an EPUB's package document through the container, reads its metadata, manifest and spine
 * into one EpubPackage, and decides whether the text may be read. Hrefs go through ResolveTarget,
 * so the manifest, links and encryption list name entries by the same kind of archive path.
 * ReadPackage has to run first, as RefuseEncrypted works out the entries to be read from the
 * package's spine, Nav and Ncx. Faults that leave no readable book are thrown as EbookRefusal,
 * while the loss of a single entry in ReadEntry is a warning.
 */
#include "authoring/epub_package.h"

#include <algorithm>
#include <set>

#include "authoring/source_text.h"
#include "authoring/xml_tree.h"

namespace quire::authoring {

namespace {

constexpr std::string_view kContainer = "META-INF/container.xml";
constexpr std::string_view kEncryption = "META-INF/encryption.xml";
constexpr std::string_view kPackageType = "application/oebps-package+xml";
constexpr std::string_view kNcxType = "application/x-dtbncx+xml";
constexpr std::string_view kFontObfuscations[] = {"http://www.idpf.org/2008/embedding",
                                                  "http://ns.adobe.com/pdf/enc#RC"};

// A "%" without two hex digits after it stays as written: "a%20b" gives "a b", while "100%" and
// "%zz" come out unchanged.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const int high = text[i] == '%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int low = high < 0 ? -1 : HexDigit(text[i + 2]);
    if (low < 0) {
      out.push_back(text[i]);
      continue;
    }
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

// Compares whole words, so "nav" is found in "scripted nav" but not in "navigation". At the last
// word find gives npos, which min turns into the size, and the next start ends the loop.
bool HasWord(std::string_view words, std::string_view word) {
  for (size_t start = 0; start < words.size();) {
    const size_t end = std::min(words.find(' ', start), words.size());
    if (words.substr(start, end - start) == word) return true;
    start = end + 1;
  }
  return false;
}

bool EndsWithOpf(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return name.ends_with(".opf");
}

// The package document the container names: its rootfile of the package's media type, else
// its first rootfile.
std::string ContainerRootfile(ZipArchive& zip) {
  // A damaged container is treated like a missing one: the result is then empty and ReadPackage
  // goes on to look for an .opf entry.
  std::optional<std::string> container;
  try {
    container = zip.Read(std::string(kContainer));
  } catch (const DamagedEntry&) {
  }
  const XmlDoc doc = container ? ParseXml(*container, true) : nullptr;
  xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  std::string first;
  for (const xmlNode* n = root; n != nullptr; n = NextInOrder(n, root)) {
    if (!IsElement(n, "rootfile")) continue;
    const std::string path = Attribute(n, "full-path").value_or("");
    if (path.empty()) continue;
    // A rootfile of the right type wins at once, even after others; `first` is just the fallback
    // when no type matches.
    if (Attribute(n, "media-type").value_or("") == kPackageType) return path;
    if (first.empty()) first = path;
  }
  return first;
}

void ReadMetadata(xmlNode* metadata, EpubPackage& package) {
  for (const xmlNode* n = metadata; n != nullptr; n = NextInOrder(n, metadata)) {
    // The first title that has text is kept and later ones are ignored, whereas creators add up in
    // document order.
    if (IsElement(n, "title") && package.title.empty()) package.title = CollapsedText(n);
    if (IsElement(n, "creator")) package.creators.push_back(CollapsedText(n));
  }
}

void ReadManifest(xmlNode* manifest, EpubPackage& package) {
  for (const xmlNode* n = FirstChild(manifest, "item"); n != nullptr; n = NextSibling(n, "item")) {
    // An item without an href names no entry, so it is dropped, and a spine id that points to it
    // later finds no item.
    const std::string href = Attribute(n, "href").value_or("");
    if (href.empty()) continue;
    package.manifest.push_back(
        {Attribute(n, "id").value_or(""), ResolveTarget(package.path, href).path,
         Attribute(n, "media-type").value_or(""), Attribute(n, "properties").value_or("")});
  }
}

}  // namespace

// With duplicate ids the first item in the manifest wins. The pointer leads into `manifest`, so it
// holds only as long as that vector is neither changed nor destroyed.
const EpubItem* EpubPackage::Item(std::string_view id) const {
  const auto found = std::find_if(manifest.begin(), manifest.end(),
                                  [id](const EpubItem& item) { return item.id == id; });
  return found == manifest.end() ? nullptr : &*found;
}

const EpubItem* EpubPackage::Nav() const {
  const auto found = std::find_if(manifest.begin(), manifest.end(), [](const EpubItem& item) {
    return HasWord(item.properties, "nav");
  });
  return found == manifest.end() ? nullptr : &*found;
}

const EpubItem* EpubPackage::Ncx() const {
  // The item the spine names comes first, whatever its media type. The test for an empty tocId
  // keeps a spine that names none from matching an item whose id is empty too.
  if (const EpubItem* named = Item(tocId); named != nullptr && !tocId.empty()) return named;
  const auto found = std::find_if(manifest.begin(), manifest.end(),
                                  [](const EpubItem& item) { return item.mediaType == kNcxType; });
  return found == manifest.end() ? nullptr : &*found;
}

// For example "../img/a%20b.png?x#f" in "OEBPS/text/ch1.xhtml" is joined to
// "OEBPS/text/../img/a%20b.png" and gives the path "OEBPS/img/a b.png" with the fragment "f".
EpubTarget ResolveTarget(std::string_view from, std::string_view href) {
  EpubTarget target;
  // The fragment and query are cut off before decoding, so an escaped "%23" or "%3F" stays part of
  // the file name.
  const size_t hash = href.find('#');
  if (hash != std::string_view::npos) target.fragment = PercentDecoded(href.substr(hash + 1));
  std::string_view path = href.substr(0, hash);
  path = path.substr(0, path.find('?'));
  // A bare "#note" points into the entry that holds the link.
  if (path.empty()) {
    target.path = from;
    return target;
  }
  // A leading "/" counts from the archive's root. Otherwise the directory of `from` goes in front;
  // for an entry at the root rfind gives npos, and npos + 1 is 0, an empty directory.
  std::string joined = path.starts_with('/')
                           ? std::string(path.substr(1))
                           : std::string(from.substr(0, from.rfind('/') + 1)) + std::string(path);
  joined = PercentDecoded(joined);
  std::vector<std::string> segments;
  for (size_t start = 0; start <= joined.size();) {
    const size_t end = std::min(joined.find('/', start), joined.size());
    const std::string segment = joined.substr(start, end - start);
    start = end + 1;
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
  }
  for (const std::string& segment : segments)
    target.path += (target.path.empty() ? "" : "/") + segment;
  return target;
}

EpubPackage ReadPackage(ZipArchive& zip, BookWriter& writer) {
  EpubPackage package;
  package.path = ContainerRootfile(zip);
  // The fallback takes the first .opf in archive order, in upper or lower case. It must settle
  // package.path before the manifest is read, since the hrefs there are resolved against it.
  if (package.path.empty()) {
    for (size_t i = 0; i < zip.Count() && package.path.empty(); ++i)
      if (EndsWithOpf(zip.Name(i))) package.path = zip.Name(i);
    if (package.path.empty())
      throw EbookRefusal("not an EPUB: it names no package document (" + std::string(kContainer) +
                         ")");
    writer.Warn(0, 0,
                std::string(kContainer) + " names no package document; " + package.path +
                    " is read as the package");
  }
  std::optional<std::string> opf;
  try {
    opf = zip.Read(package.path);
  } catch (const DamagedEntry& e) {
    throw EbookRefusal(e.what());
  }
  if (!opf) throw EbookRefusal("not an EPUB: its package document " + package.path + " is missing");
  // Parsed with recovery, so a package document with XML faults can still give a book; it is
  // refused when not even a root element comes out.
  const XmlDoc doc = ParseXml(*opf, true);
  xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (root == nullptr)
    throw EbookRefusal("the package document " + package.path + " cannot be read as XML");
  if (xmlNode* metadata = FindElement(root, "metadata")) ReadMetadata(metadata, package);
  if (xmlNode* manifest = FindElement(root, "manifest")) ReadManifest(manifest, package);
  if (xmlNode* spine = FindElement(root, "spine")) {
    package.tocId = Attribute(spine, "toc").value_or("");
    // Ids are kept unchecked and in order, duplicates included; whoever walks the spine has to
    // handle an id that the manifest lacks.
    for (const xmlNode* n = FirstChild(spine, "itemref"); n; n = NextSibling(n, "itemref"))
      package.spine.push_back(Attribute(n, "idref").value_or(""));
  }
  return package;
}

void RefuseEncrypted(ZipArchive& zip, const EpubPackage& package) {
  std::optional<std::string> list;
  try {
    list = zip.Read(std::string(kEncryption));
  } catch (const DamagedEntry&) {
    throw EbookRefusal("the list of the e-book's encrypted entries (" + std::string(kEncryption) +
                       ") is damaged; its text cannot be read");
  }
  // No list means that no entry is declared encrypted. A list that is damaged or unreadable
  // refuses the book instead, since nothing then tells which entries are encrypted.
  if (!list) return;
  // Parsed without recovery, unlike the package document: a list read in part could lack the very
  // entry that matters.
  const XmlDoc doc = ParseXml(*list);
  xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (root == nullptr) {
    throw EbookRefusal("the list of the e-book's encrypted entries (" + std::string(kEncryption) +
                       ") cannot be read; its text cannot be read either");
  }
  // The entries the text, contents and sections come from. An encrypted picture or font outside
  // this set does not stop the book.
  std::set<std::string> read;
  for (const std::string& id : package.spine)
    if (const EpubItem* item = package.Item(id)) read.insert(item->path);
  for (const EpubItem* item : {package.Nav(), package.Ncx()})
    if (item != nullptr) read.insert(item->path);
  for (const xmlNode* n = root; n != nullptr; n = NextInOrder(n, root)) {
    if (!IsElement(n, "EncryptedData")) continue;
    const std::string algorithm =
        Attribute(FindElement(n, "EncryptionMethod"), "Algorithm").value_or("");
    const std::string uri = Attribute(FindElement(n, "CipherReference"), "URI").value_or("");
    const bool obfuscated = std::find(std::begin(kFontObfuscations), std::end(kFontObfuscations),
                                      algorithm) != std::end(kFontObfuscations);
    // Resolving the URI brings it to the form of the manifest's paths: "/OEBPS/ch%201.xhtml"
    // becomes "OEBPS/ch 1.xhtml". An algorithm other than the two font ones counts as real
    // encryption.
    if (!obfuscated && read.contains(ResolveTarget("", uri).path)) {
      throw EbookRefusal("the e-book is encrypted (DRM): its text cannot be read");
    }
  }
}

// `what` opens the message, as in "the NCX OEBPS/toc.ncx is missing from the e-book; left out", so
// a caller that gets nothing back can simply skip the entry. Exceptions other than DamagedEntry
// pass through.
std::optional<std::string> ReadEntry(ZipArchive& zip, const std::string& path,
                                     const std::string& what, BookWriter& writer) {
  try {
    std::optional<std::string> bytes = zip.Read(path);
    if (!bytes) writer.Warn(0, 0, what + " " + path + " is missing from the e-book; left out");
    return bytes;
  } catch (const DamagedEntry& e) {
    writer.Warn(0, 0, what + " " + std::string(e.what()) + "; left out");
    return std::nullopt;
  }
}

}  // namespace quire::authoring
