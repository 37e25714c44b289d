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
#include "platform/tty_terminal.h"
#include "platform/files.h"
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

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::vector<uint8_t>> image = LoadImage();
  if (!image) return 1;
  quire::BookImage book(std::move(*image));

  quire::ViewerSettings settings;
  settings.parameters.assign(argv + 1, argv + argc);
  settings.helpDirectories = ".;" + quire::EnvironmentValue("PATH");

  // A refused colour parameter ends the program before the terminal is touched, so the message
  // also reaches a reader without a terminal.
  if (quire::ColourParameterRefused(settings.parameters)) {
    std::fputs(quire::kBadColourMessage.data(), stdout);
    return 0;
  }

  quire::ProgramEnd end;
  try {
    quire::SystemPrinterPort printer(quire::PrinterTargetFromEnvironment());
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
