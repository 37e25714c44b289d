// The entry block: the books (attached to this executable, else the one compiled in) are checked
// before the terminal is touched; then the viewer, or the shelf of several books, runs on the
// terminal, and whatever it has to say on standard output is said once the terminal is given back.
//
// Built twice: as quire, the general reader, which opens the files it is given and otherwise
// shows the manual compiled in (QUIRE_GENERAL_READER); and as quire-viewer, the program that
// quire-book attaches books to, which shows only its attached books. The book readers and the
// manual would only make every book executable larger and slower to start.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shelf.h"
#include "app/usage.h"
#include "book/book_loader.h"
#if QUIRE_GENERAL_READER
#include "app/open_files.h"
#include "book/default_book.h"
#else
#include "book/viewer_mark.h"
#endif
#include "platform/files.h"
#include "platform/place_store.h"
#include "terminal/tty_terminal.h"

namespace {

// The books attached to this executable, else the one compiled in (carriesBooks tells which);
// every image checked, and all refused (with a message naming the book) when any one is damaged:
// half a shelf is no use.
std::optional<std::vector<quire::AttachedBook>> LoadBooks(bool& carriesBooks) {
  quire::Attachment attached = quire::ReadOwnAttachment();
  if (attached.status == quire::Attachment::Status::Damaged) {
    std::fprintf(stderr, "quire: damaged book: %s\n", attached.error.c_str());
    return std::nullopt;
  }
  std::vector<quire::AttachedBook> books = std::move(attached.books);
  carriesBooks = attached.status == quire::Attachment::Status::Found;
  if (!carriesBooks) {
#if QUIRE_GENERAL_READER
    std::span<const uint8_t> builtIn = quire::DefaultBookImage();
    books.push_back({std::vector<uint8_t>(builtIn.begin(), builtIn.end()), {}});
#else
    std::fprintf(stderr, "quire: %s\n", quire::kNoBookAttached.data());
    return std::nullopt;
#endif
  }
  if (books.size() > quire::kMostShelfBooks) {
    std::fprintf(stderr, "quire: this shelf holds %zu books, more than the %zu its list shows\n",
                 books.size(), quire::kMostShelfBooks);
    return std::nullopt;
  }
  for (size_t i = 0; i < books.size(); ++i) {
    if (auto fault = quire::ValidateImage(books[i].image)) {
      const std::string which = books.size() == 1 ? "" : quire::BookOnShelf(books, i) + ": ";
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
  std::string dirs = ".;" + quire::EnvironmentValue("PATH");
  const std::string self = quire::ExecutablePath();
  if (!self.empty()) dirs += ";" + ParentDirectory(ParentDirectory(self)) + "/share/quire";
  return dirs + ";" + QUIRE_DATADIR;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  if (quire::AsksForUsage(parameters)) {
    std::fputs(quire::UsageText(QUIRE_DATADIR).c_str(), stdout);
    return 0;
  }
  if (quire::AsksForVersion(parameters)) {
    std::fputs("quire " QUIRE_VERSION "\n", stdout);
    return 0;
  }
  bool carriesBooks = false;
  std::optional<std::vector<quire::AttachedBook>> loaded = LoadBooks(carriesBooks);
  if (!loaded) return 1;
  quire::ViewerSettings settings;
  settings.parameters = parameters;
#if QUIRE_GENERAL_READER
  if (!carriesBooks && !quire::OpenGivenFiles(settings, *loaded)) return 1;
#endif
  std::vector<quire::ShelfBook> books;
  for (quire::AttachedBook& book : *loaded)
    books.push_back({quire::BookImage(std::move(book.image)), book.name, std::move(book.record)});
  // The key is taken when a book opens, before the viewer changes anything in its image, and
  // only when places are kept at all; a document without a key keeps no place.
  const std::optional<std::string> placesDirectory = quire::PlacesDirectoryFromEnvironment();
  auto makePlaces = [&placesDirectory](const quire::Document& document) {
    const std::optional<uint64_t> key = placesDirectory ? document.PlaceKey() : std::nullopt;
    return std::make_unique<quire::DiskPlaceStore>(key ? placesDirectory : std::nullopt,
                                                   key.value_or(0));
  };

  settings.helpDirectories = HelpDirectories();

  // A refused colour parameter ends the program before the terminal is touched, so the message
  // also reaches a reader without a terminal.
  if (quire::ColourParameterRefused(settings.parameters)) {
    std::fputs(quire::kBadColourMessage.data(), stdout);
    return 0;
  }

  quire::ProgramEnd end;
  try {
    quire::SystemPrinterPort printer(quire::EnvironmentValue("QUIRE_PRINTER"));
    quire::DiskTextFiles files(quire::TextConventionFromEnvironment());
    quire::SystemProcessRunner runner;
    quire::SystemSwapServices swap;
    quire::TtyTerminal terminal;
    quire::Shelf shelf(terminal, books, settings, {printer, files, runner, swap.services()},
                       makePlaces);
    try {
      shelf.Run();
    } catch (const quire::ProgramEnd& programEnd) {
      end = programEnd;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quire: %s\n", error.what());
    return 1;
  }
  std::fputs(end.message.c_str(), stdout);
  return end.code;
}
