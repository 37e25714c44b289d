// An EPUB against the same text as Markdown: a generated novel of about 1 MB of XHTML (4 parts of
// 10 chapters, a nested table of contents) and its Markdown (# title, ## parts, ### chapters).
// Measured, in a pseudo-terminal of 80 x 25 read by libvterm, run by run in turn: `quire FILE`
// from its start to its settled first screen, `quire-book build FILE --volumes` to its end (the
// Markdown with --sections 3, for the same sections), and the peak resident memory of `quire
// FILE` at its first screen against that of `quire` on an empty file. Prints the medians and the
// ratios EPUB / Markdown (goals <= 1.2) and the EPUB's memory above the empty file's against
// its uncompressed text (goal <= 3).
//
// Usage: ebook_open [repetitions]   (11 unless given)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "side_by_side.h"
#include "support/ebook_fixtures.h"

namespace quire::e2e {
namespace {

SessionOptions Session(const std::string& file) {
  SessionOptions options;
  options.program = QUIRE_PATH;
  options.args = {file};
  return options;
}

double CommandMs(const std::string& command) {
  const Clock::time_point start = Clock::now();
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
  return MsSince(start);
}

// The settled first screen, the program then ended by SIGTERM (as the menu and the shelf each
// take their own keys to quit).
Screen FirstScreen(const SessionOptions& options) {
  PtySession session(options);
  session.WaitSettled(300);
  Screen rows = AllRows(session);
  session.Signal(SIGTERM);
  session.WaitExit();
  return rows;
}

// The time to the first screen and the peak memory then, of one run.
struct Run {
  double ms, peakKb;
};
Run Open(const SessionOptions& options, const Screen& want) {
  PtySession session(options);
  const double ms = TimeUntil(session, want, session.Started());
  const double peak = ChildPeakKb();
  session.Signal(SIGTERM);
  session.WaitExit();
  return {ms, peak};
}

int Main(int repetitions) {
  const testing::Novel novel = testing::GeneratedNovel(4, 10, 49);
  const std::string dir = "/tmp/quire-ebook-open";
  CommandMs("mkdir -p " + dir);
  const std::string epub = dir + "/novel.epub", markdown = dir + "/novel.md",
                    empty = dir + "/empty.txt";
  std::ofstream(epub, std::ios::binary) << novel.epub;
  std::ofstream(markdown) << novel.markdown;
  std::ofstream{empty};
  const std::string tool = QUIRE_BOOK_PATH;
  const std::string buildEpub = tool + " build " + epub + " --volumes -o " + dir + "/e > /dev/null";
  const std::string buildMarkdown =
      tool + " build " + markdown + " --volumes --sections 3 -o " + dir + "/m > /dev/null";

  const SessionOptions epubSession = Session(epub), markdownSession = Session(markdown),
                       emptySession = Session(empty);
  const Screen epubScreen = FirstScreen(epubSession), markdownScreen = FirstScreen(markdownSession),
               emptyScreen = FirstScreen(emptySession);
  std::vector<double> epubMs, markdownMs, epubBuild, markdownBuild, epubKb, markdownKb, emptyKb;
  for (int i = 0; i < repetitions; ++i) {
    const Run e = Open(epubSession, epubScreen), m = Open(markdownSession, markdownScreen),
              z = Open(emptySession, emptyScreen);
    epubMs.push_back(e.ms);
    markdownMs.push_back(m.ms);
    epubKb.push_back(e.peakKb);
    markdownKb.push_back(m.peakKb);
    emptyKb.push_back(z.peakKb);
    epubBuild.push_back(CommandMs(buildEpub));
    markdownBuild.push_back(CommandMs(buildMarkdown));
  }
  const double aboveKb = Median(epubKb) - Median(emptyKb);
  const double textKb = static_cast<double>(novel.textBytes) / 1024;
  std::printf("EPUB: %zu bytes, %zu of documents unpacked; Markdown: %zu bytes; %d runs each\n",
              novel.epub.size(), novel.textBytes, novel.markdown.size(), repetitions);
  std::printf("                                   EPUB  Markdown   ratio\n");
  std::printf("quire FILE to first screen (ms) %7.2f %9.2f %7.2f   (goal <= 1.2)\n",
              Median(epubMs), Median(markdownMs), Median(epubMs) / Median(markdownMs));
  std::printf("quire-book build --volumes (ms) %7.2f %9.2f %7.2f   (goal <= 1.2)\n",
              Median(epubBuild), Median(markdownBuild), Median(epubBuild) / Median(markdownBuild));
  std::printf("peak resident memory (KB)       %7.0f %9.0f %7.2f\n", Median(epubKb),
              Median(markdownKb), Median(epubKb) / Median(markdownKb));
  std::printf("quire on an empty file (KB)     %7.0f\n", Median(emptyKb));
  std::printf("EPUB above the empty file / its text  %7.2f   (goal <= 3)\n", aboveKb / textKb);
  return 0;
}

}  // namespace
}  // namespace quire::e2e

int main(int argc, char** argv) {
  try {
    return quire::e2e::Main(argc > 1 ? std::atoi(argv[1]) : 11);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ebook_open: %s\n", e.what());
    return 1;
  }
}
