// The parts of an EPUB (2 or 3) that say what it holds: the container (META-INF/container.xml)
// names the package document, whose metadata gives the title and the authors (dc:title,
// dc:creator), whose manifest gives each item's entry and media type, and whose spine gives the
// reading order. The encryption list (META-INF/encryption.xml) says whether the text can be read
// at all: an entry the book is read from, encrypted with anything but the IDPF's or Adobe's font
// obfuscation, is DRM.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/book_writer.h"
#include "authoring/zip_archive.h"

namespace quire::authoring {

// An EPUB that cannot be read: the one line that says why.
class EbookRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct EpubItem {
  std::string id;
  std::string path;  // the entry in the archive
  std::string mediaType;
  std::string properties;
};

struct EpubPackage {
  std::string path;  // the package document's entry
  std::string title;
  std::vector<std::string> creators;
  std::vector<EpubItem> manifest;
  std::vector<std::string> spine;  // the ids of the items in reading order
  std::string tocId;               // the NCX's id, as the spine names it

  const EpubItem* Item(std::string_view id) const;
  // The EPUB 3 navigation document, and the NCX of EPUB 2; nullptr when there is none.
  const EpubItem* Nav() const;
  const EpubItem* Ncx() const;
};

// A link in an entry, resolved within the archive: the entry it names and the fragment.
struct EpubTarget {
  std::string path;
  std::string fragment;
};
// `href` as written in the entry `from`: percent escapes decoded, "." and ".." taken (never above
// the archive's root).
EpubTarget ResolveTarget(std::string_view from, std::string_view href);

// The package named by the container, or the first .opf entry when the container names none
// (with a warning); EbookRefusal when there is none or it cannot be read.
EpubPackage ReadPackage(ZipArchive& zip, BookWriter& writer);

// EbookRefusal when an entry the book is read from (the spine's items, the navigation) is
// encrypted, or the encryption list cannot be read.
void RefuseEncrypted(ZipArchive& zip, const EpubPackage& package);

// The entry as text; nothing when it is missing or damaged, with a warning naming `what`.
std::optional<std::string> ReadEntry(ZipArchive& zip, const std::string& path,
                                     const std::string& what, BookWriter& writer);

}  // namespace quire::authoring
