// The entry block: the book (attached to this executable, else the one compiled in) is checked
// before the terminal is touched; then the viewer runs on the terminal, and whatever it has to
// say on standard output is said once the terminal is given back.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "book/book_loader.h"
#include "book/default_book.h"
#include "platform/files.h"
#include "platform/place_store.h"
#include "platform/tty_terminal.h"
#include "usage.h"
#include "viewer.h"

namespace {

std::optional<std::vector<uint8_t>> LoadImage() {
  quire::AttachedImage attached = quire::ReadAttachedImage("/proc/self/exe");
  std::vector<uint8_t> image;
  if (attached.status == quire::AttachedImage::Status::Damaged) {
    std::fprintf(stderr, "quire: damaged book: %s\n", attached.error.c_str());
    return std::nullopt;
  }
  if (attached.status == quire::AttachedImage::Status::Found) {
    image = std::move(attached.image);
  } else {
    std::span<const uint8_t> builtIn = quire::DefaultBookImage();
    image.assign(builtIn.begin(), builtIn.end());
  }
  if (auto fault = quire::ValidateImage(image)) {
    std::fprintf(stderr, "quire: damaged book: %s\n", fault->c_str());
    return std::nullopt;
  }
  return image;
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
  const std::string self = quire::RealPath("/proc/self/exe");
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
  std::optional<std::vector<uint8_t>> image = LoadImage();
  if (!image) return 1;
  quire::BookImage book(std::move(*image));
  // The digest is taken before the viewer changes anything in the image, and only when places
  // are kept at all.
  std::optional<std::string> placesDirectory = quire::PlacesDirectoryFromEnvironment();
  const uint64_t digest = placesDirectory ? quire::ImageDigest(book.Bytes()) : 0;
  quire::DiskPlaceStore places(std::move(placesDirectory), digest);

  quire::ViewerSettings settings;
  settings.parameters = parameters;
  settings.helpDirectories = HelpDirectories();
  settings.places = &places;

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
    quire::Viewer viewer(terminal, book, settings, {printer, files, runner, swap.services()});
    try {
      viewer.Run();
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
