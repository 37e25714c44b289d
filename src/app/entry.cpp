#include "app/entry.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>

#include "app/book_text.h"
#include "app/fitting_text.h"
#include "app/shelf.h"
#include "app/usage.h"
#include "codec/cp437.h"
#include "platform/files.h"
#include "platform/place_store.h"
#include "platform/stream_copy.h"
#include "terminal/tty_terminal.h"

namespace quire {
namespace {

// The books attached to this executable, else the program's own; every image checked, and all
// refused (with a message naming the book) when any one is damaged: half a shelf is no use.
std::optional<std::vector<AttachedBook>> LoadBooks(Attachment attached, const ProgramParts& parts) {
  if (attached.status == Attachment::Status::Damaged) {
    std::fprintf(stderr, "quire: damaged book: %s\n", attached.error.c_str());
    return std::nullopt;
  }
  std::vector<AttachedBook> books = std::move(attached.books);
  if (attached.status == Attachment::Status::None && !parts.unattachedBooks(books))
    return std::nullopt;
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

// The exit status after a command line that asks for the usage or the version, or is refused;
// nothing for one that asks for the books.
std::optional<int> Answered(const CommandLine& line) {
  switch (line.action) {
    case CommandLine::Action::ShowUsage:
      std::fputs(UsageText(QUIRE_DATADIR).c_str(), stdout);
      return 0;
    case CommandLine::Action::ShowVersion:
      std::fputs("quire " QUIRE_VERSION "\n", stdout);
      return 0;
    case CommandLine::Action::Refuse:
      std::fprintf(stderr, "%s\n", line.error.c_str());
      return kRefusedCommandLineStatus;
    case CommandLine::Action::View:
      break;
  }
  return std::nullopt;
}

// The directory part of an absolute path ("/" for a name at the root).
std::string ParentDirectory(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Where HELP.DOC is looked for: the current directory, PATH, the share/quire beside the real
// path of this executable (so that an unpacked or moved installation finds its own), the one of
// the prefix the viewer was built for, and last, for the executable in the build directory it
// was built in (never a copy of it elsewhere), the source tree's. std::filesystem is left out on
// purpose: linked in with the C++ runtime it would add most of a megabyte to every book
// executable.
std::string HelpDirectories() {
  std::string dirs = ".;" + EnvironmentValue("PATH");
  const std::string self = ExecutablePath();
  if (!self.empty()) dirs += ";" + ParentDirectory(ParentDirectory(self)) + "/share/quire";
  dirs += ";" QUIRE_DATADIR;
  if (!self.empty() && ParentDirectory(self) == QUIRE_BUILD_DIR) dirs += ";" QUIRE_SOURCE_HELP_DIR;
  return dirs;
}

// A message line (UTF-8, "quire: " in front) as the command row shows it: code page 437, without
// the program's name.
std::string Notice(const std::string& message) {
  std::string_view text = std::string_view(message).substr(0, message.find('\n'));
  if (text.starts_with("quire: ")) text.remove_prefix(7);
  std::string shown;
  while (!text.empty()) {
    const Utf8Sequence sequence = DecodeUtf8Sequence(text);
    const std::optional<uint8_t> byte =
        sequence.length > 0 ? Cp437FromUnicode(sequence.codePoint) : std::nullopt;
    shown += static_cast<char>(byte.value_or('?'));
    text.remove_prefix(sequence.length > 0 ? static_cast<size_t>(sequence.length) : 1);
  }
  return shown;
}

ViewerSettings SettingsOf(const CommandLine& line, const OpenedFiles& opened) {
  ViewerSettings settings;
  settings.parameters = line.colourParameters;
  settings.helpDirectories = HelpDirectories();
  settings.menuAtStart = opened.menuAtStart;
  settings.startLine = static_cast<LineNumber>(
      std::min<size_t>(line.startLine, std::numeric_limits<LineNumber>::max()));
  settings.startFind = line.startFind;
  settings.chopLongLines = line.chopLongLines;
  for (const std::string& message : opened.unopened)
    settings.notices.push_back(Notice(message));
  return settings;
}

// -F: the book's whole text written on the terminal when it fits in the window; false when it
// does not, or the terminal's size is not known.
bool WroteFittingText(BookImage& image) {
  const std::optional<WindowSize> window = TerminalWindowSize(STDOUT_FILENO);
  if (!window) return false;
  BookDocument document(image);
  const std::optional<std::string> text =
      FittingText(document, window->lines, window->columns, LocaleCharactersAreUtf8());
  return text && WriteAll(STDOUT_FILENO, text->data(), text->size());
}

void SayUnopened(const OpenedFiles& opened) {
  for (const std::string& message : opened.unopened)
    std::fputs(message.c_str(), stderr);
}

// The viewer, or the shelf, on the terminal until the end; the exit status.
int View(std::vector<ShelfBook>& books, ViewerSettings settings, bool openFirst, bool keepScreen) {
  // The key is taken when a book opens, before the viewer changes anything in its image, and
  // only when places are kept at all; a document without a key keeps no place.
  const std::optional<std::string> placesDirectory = PlacesDirectoryFromEnvironment();
  auto makePlaces = [&placesDirectory](const Document& document) {
    const std::optional<uint64_t> key = placesDirectory ? document.PlaceKey() : std::nullopt;
    return std::make_unique<DiskPlaceStore>(key ? placesDirectory : std::nullopt, key.value_or(0));
  };
  ProgramEnd end;
  try {
    SystemPrinterPort printer(EnvironmentValue("QUIRE_PRINTER"));
    DiskTextFiles files(TextConventionFromEnvironment());
    SystemProcessRunner runner;
    SystemSwapServices swap;
    TtyTerminal terminal(-1, TtySettings{keepScreen});
    Shelf shelf(terminal, books, std::move(settings), {printer, files, runner, swap.services()},
                makePlaces);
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

// The books, or those of the files that openGivenFiles opens (when it is there), written out
// at once by -F or shown by the viewer on the terminal; the exit status.
int ShowBooks(const CommandLine& line, std::vector<AttachedBook> loaded,
              bool (*openGivenFiles)(std::vector<std::string>, OpenedFiles&)) {
  OpenedFiles opened;
  if (openGivenFiles && !openGivenFiles(line.files, opened)) return 1;
  if (!opened.books.empty()) loaded = std::move(opened.books);
  std::vector<ShelfBook> books;
  for (AttachedBook& book : loaded)
    books.push_back({BookImage(std::move(book.image)), book.name, std::move(book.record)});
  ViewerSettings settings = SettingsOf(line, opened);
  if (line.quitIfFits && books.size() == 1 && WroteFittingText(books[0].image)) {
    SayUnopened(opened);
    return 0;
  }
  // A start is the first file's: with several, that file opens at once.
  const bool openFirst = settings.HasStart() && books.size() > 1;
  const int status = View(books, std::move(settings), openFirst, line.keepScreen);
  SayUnopened(opened);
  return status;
}

}  // namespace

CommandLine BookCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  if (AsksForUsage(words)) line.action = CommandLine::Action::ShowUsage;
  if (AsksForVersion(words)) line.action = CommandLine::Action::ShowVersion;
  line.colourParameters = words;
  return line;
}

int RunProgram(int argc, char** argv, const ProgramParts& parts) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  Attachment attached = ReadOwnAttachment();
  const bool reader = attached.status == Attachment::Status::None && parts.readCommandLine;
  const CommandLine line = reader ? parts.readCommandLine(words) : BookCommandLine(words);
  if (const std::optional<int> status = Answered(line)) return *status;
  std::optional<std::vector<AttachedBook>> loaded = LoadBooks(std::move(attached), parts);
  if (!loaded) return 1;
  // A refused colour parameter ends the program before the terminal is touched, so the message
  // also reaches a reader without a terminal.
  if (ColourParameterRefused(line.colourParameters)) {
    std::fputs(kBadColourMessage.data(), stdout);
    return 0;
  }
  if (StandardOutputIsText()) {
    if (reader) {
      if (const std::optional<int> status = parts.writeGivenFiles(line.files)) return *status;
    }
    return WriteBooksAsText(*loaded, argv[0]);
  }
  return ShowBooks(line, std::move(*loaded), reader ? parts.openGivenFiles : nullptr);
}

}  // namespace quire
