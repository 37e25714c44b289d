#include "app/entry.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/shelf.h"
#include "app/usage.h"
#include "platform/files.h"
#include "platform/place_store.h"
#include "terminal/tty_terminal.h"

namespace quire {
namespace {

// The books attached to this executable (carriesBooks tells whether there are any); nothing, with
// the message said, when the attachment is damaged.
std::optional<std::vector<AttachedBook>> AttachedBooks(bool& carriesBooks) {
  Attachment attached = ReadOwnAttachment();
  if (attached.status == Attachment::Status::Damaged) {
    std::fprintf(stderr, "quire: damaged book: %s\n", attached.error.c_str());
    return std::nullopt;
  }
  carriesBooks = attached.status == Attachment::Status::Found;
  return std::move(attached.books);
}

// The books attached to this executable, else the program's own; every image checked, and all
// refused (with a message naming the book) when any one is damaged: half a shelf is no use.
std::optional<std::vector<AttachedBook>> LoadBooks(const ProgramParts& parts,
                                                   std::vector<AttachedBook> books,
                                                   bool carriesBooks) {
  if (!carriesBooks && !parts.unattachedBooks(books)) return std::nullopt;
  if (books.size() > kMostShelfBooks) {
    std::fprintf(stderr, "quire: this shelf holds %zu books, more than the %zu its list shows\n",
                 books.size(), kMostShelfBooks);
    return std::nullopt;
  }
  for (size_t i = 0; i < books.size(); ++i) {
    if (auto fault = ValidateImage(books[i].image)) {
      const std::string which = books.size() == 1 ? "" : BookOnShelf(books, i) + ": ";
      std::fprintf(stderr, "quire: damaged book: %s%s\n", which.c_str(), fault->c_str());
      return std::nullopt;
    }
  }
  return books;
}

// The directory part of an absolute path ("/" for a name at the root).
std::string ParentDirectory(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Where HELP.DOC is looked for: the current directory, PATH, the share/quire beside the real
// path of this executable (so that an unpacked or moved installation finds its own), then the
// one of the prefix the viewer was built for. std::filesystem is left out on purpose: linked in
// with the C++ runtime it would add most of a megabyte to every book executable.
std::string HelpDirectories() {
  std::string dirs = ".;" + EnvironmentValue("PATH");
  const std::string self = ExecutablePath();
  if (!self.empty()) dirs += ";" + ParentDirectory(ParentDirectory(self)) + "/share/quire";
  return dirs + ";" + QUIRE_DATADIR;
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramParts& parts) {
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  if (AsksForUsage(parameters)) {
    std::fputs(UsageText(QUIRE_DATADIR).c_str(), stdout);
    return 0;
  }
  if (AsksForVersion(parameters)) {
    std::fputs("quire " QUIRE_VERSION "\n", stdout);
    return 0;
  }
  bool carriesBooks = false;
  std::optional<std::vector<AttachedBook>> attached = AttachedBooks(carriesBooks);
  if (!attached) return 1;
  ViewerSettings settings;
  settings.parameters = parameters;
  bool openFirst = false;
  std::vector<ShelfBook> books;
  if (!carriesBooks && parts.openGivenFiles && !parts.openGivenFiles(settings, books, openFirst))
    return 1;
  // The program's own books only when no file opened: a text given starts without them.
  if (books.empty()) {
    std::optional<std::vector<AttachedBook>> loaded =
        LoadBooks(parts, std::move(*attached), carriesBooks);
    if (!loaded) return 1;
    for (AttachedBook& book : *loaded)
      books.emplace_back(BookImage(std::move(book.image)), book.name);
  }
  // The key is taken when a book opens, before the viewer changes anything in its image, and
  // only when places are kept at all; a document without a key keeps no place.
  const std::optional<std::string> placesDirectory = PlacesDirectoryFromEnvironment();
  auto makePlaces = [&placesDirectory](const Document& document) {
    const std::optional<uint64_t> key = placesDirectory ? document.PlaceKey() : std::nullopt;
    return std::make_unique<DiskPlaceStore>(key ? placesDirectory : std::nullopt, key.value_or(0));
  };

  settings.helpDirectories = HelpDirectories();

  // A refused colour parameter ends the program before the terminal is touched, so the message
  // also reaches a reader without a terminal.
  if (ColourParameterRefused(settings.parameters)) {
    std::fputs(kBadColourMessage.data(), stdout);
    return 0;
  }

  ProgramEnd end;
  try {
    SystemPrinterPort printer(EnvironmentValue("QUIRE_PRINTER"));
    DiskTextFiles files(TextConventionFromEnvironment());
    SystemProcessRunner runner;
    SystemSwapServices swap;
    TtyTerminal terminal;
    Shelf shelf(terminal, books, settings, {printer, files, runner, swap.services()}, makePlaces);
    try {
      shelf.Run(openFirst);
    } catch (const ProgramEnd& programEnd) {
      end = programEnd;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quire: %s\n", error.what());
    return 1;
  }
  std::fputs(end.message.c_str(), stdout);
  return end.code;
}

}  // namespace quire
