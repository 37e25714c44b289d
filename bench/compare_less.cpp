// Quire and less side by side in one run, each in a pseudo-terminal of 80 x 25 read by libvterm,
// on the same text: the manual's text lines (as the default book decodes them) repeated into a
// longer text, with one word that occurs only near its end. Written as a plain file for less and
// compiled by quire-book into a book for Quire. The two programs take turns, run by run. Measured
// per run: the time from start to the settled first screen and the bytes of that screen (also
// less the bytes of the text its rows show, as the two programs show different rows), from
// PgDn to the settled screen and its bytes, the bytes of one line down while reading on (the
// second in a row) less the bytes of the new line's own text, the time of a find of the rare
// word from its last key to the settled screen, and the program's peak resident memory. Prints
// the medians and the ratio Quire / less, then the byte counts on terminals without bce.
//
// Usage: compare_less [repetitions]   (7 unless given)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "book/book_image.h"
#include "book/default_book.h"
#include "book/text_decoder.h"
#include "codec/cp437.h"
#include "side_by_side.h"

namespace quire::e2e {
namespace {

constexpr int kCopies = 20;  // copies of the manual's text: as much as a book holds
constexpr const char* kRareWord = "zanzibar";

std::string Utf8(const std::string& cp437) {
  std::string out;
  for (const char c : cp437) {
    char32_t u = Cp437Glyph(static_cast<uint8_t>(c));
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

// The text lines of the manual without codes, page-break marks, screen-only or program lines.
std::vector<std::string> ManualLines() {
  std::span<const uint8_t> bytes = DefaultBookImage();
  BookImage book(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  TextDecoder decoder(book);
  std::vector<std::string> lines;
  for (uint16_t n = 1; n <= book.LineCount(); ++n) {
    auto [text, kind] = decoder.LineText(n, false);
    if (kind != LineKind::Text) continue;
    std::erase(text, static_cast<char>(book.PageBreakChar()));
    lines.push_back(Utf8(text));
  }
  return lines;
}

// The text of the comparison: the manual repeated, the rare word three lines before the end.
std::vector<std::string> ComparisonText() {
  const std::vector<std::string> manual = ManualLines();
  std::vector<std::string> text;
  for (int copy = 0; copy < kCopies; ++copy)
    text.insert(text.end(), manual.begin(), manual.end());
  text.insert(text.end() - 3, std::string("The word ") + kRareWord + " occurs on this line only.");
  return text;
}

// The same lines as a book source: one verbatim block, markup and directives escaped.
std::string BookSourceOf(const std::vector<std::string>& text) {
  std::string source = "@title Comparison\n@margin 0\n@page-break ~\n@compressed yes\n@verbatim\n";
  for (const std::string& line : text) {
    std::string escaped = line.starts_with("@") ? "@" : "";
    for (const char c : line)
      escaped += c == '{' ? std::string("{{") : std::string(1, c);
    source += escaped + "\n";
  }
  return source + "@end\n";
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

struct Program {
  std::string name;
  SessionOptions options;
  std::string home, pageDown, lineDown, findSetup, findGo, quit;
};

struct Figures {
  std::vector<double> startMs, firstBytes, firstBeyond, pageMs, pageBytes, lineBytes, findMs,
      peakKb;
};

struct References {
  Screen first, paged, found;
};

References TakeReferences(const Program& p) {
  References r;
  PtySession session(p.options);
  session.WaitSettled(300);
  r.first = AllRows(session);
  session.Type(p.pageDown);
  session.WaitSettled(300);
  r.paged = AllRows(session);
  session.Type(p.home + p.findSetup + p.findGo);
  session.WaitSettled(300);
  r.found = AllRows(session);
  session.Type(p.quit);
  session.WaitExit();
  return r;
}

// Bytes the program writes for the keys, up to its settled screen.
double BytesFor(PtySession& session, const std::string& keys) {
  const size_t before = session.BytesReceived();
  session.Type(keys);
  session.WaitSettled(150);
  return static_cast<double>(session.BytesReceived() - before);
}

// The bytes of the text of a row as a UTF-8 terminal gets it, trailing blanks left out.
double TextBytes(const PtySession& session, int row) {
  std::string text = session.RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return static_cast<double>(Utf8(text).size());
}

// The bytes of the text of every row: what a screen costs at the least.
double ScreenTextBytes(const PtySession& session) {
  double bytes = 0;
  for (int row = 0; row < session.Screen().Rows(); ++row)
    bytes += TextBytes(session, row);
  return bytes;
}

// A line down while reading on (the second in a row; the first also sets up the scrolling),
// less the new bottom line's own text: what the program spends beyond the text it must send.
double LineDownBytes(PtySession& session, const Program& p) {
  BytesFor(session, p.lineDown);
  const double bytes = BytesFor(session, p.lineDown);
  return bytes - TextBytes(session, session.Screen().Rows() - 1);
}

void MeasureOnce(const Program& p, const References& r, Figures& f) {
  PtySession session(p.options);
  f.startMs.push_back(TimeUntil(session, r.first, session.Started()));
  session.WaitSettled(150);
  f.firstBytes.push_back(static_cast<double>(session.BytesReceived()));
  f.firstBeyond.push_back(f.firstBytes.back() - ScreenTextBytes(session));

  const size_t before = session.BytesReceived();
  Clock::time_point start = Clock::now();
  session.Type(p.pageDown);
  f.pageMs.push_back(TimeUntil(session, r.paged, start));
  session.WaitSettled(150);
  f.pageBytes.push_back(static_cast<double>(session.BytesReceived() - before));

  BytesFor(session, p.home);
  f.lineBytes.push_back(LineDownBytes(session, p));
  BytesFor(session, p.home + p.findSetup);
  start = Clock::now();
  session.Type(p.findGo);
  f.findMs.push_back(TimeUntil(session, r.found, start));
  session.WaitSettled(150);
  f.peakKb.push_back(ChildPeakKb());
  session.Type(p.quit);
  session.WaitExit();
}

// First screen, PgDn and line-down bytes of one run on another terminal type.
std::vector<double> BytesOn(Program p, const std::string& term) {
  p.options.term = term;
  PtySession session(p.options);
  session.WaitSettled(300);
  const double first = static_cast<double>(session.BytesReceived());
  const double page = BytesFor(session, p.pageDown);
  BytesFor(session, p.home);
  const double line = LineDownBytes(session, p);
  session.Type(p.quit);
  session.WaitExit();
  return {first, page, line};
}

void PrintRow(const char* what, const std::vector<double>& quire, const std::vector<double>& less,
              const char* format) {
  const double q = Median(quire), l = Median(less);
  std::printf("| %-42s | ", what);
  std::printf(format, q);
  std::printf(" | ");
  std::printf(format, l);
  std::printf(" | %5.2f |\n", l > 0 ? q / l : 0.0);
}

int Main(int repetitions) {
  char pattern[] = "/tmp/quire-compare-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::filesystem::path dir = pattern;
  const std::vector<std::string> text = ComparisonText();
  {
    std::ofstream plain(dir / "comparison.txt", std::ios::binary);
    for (const std::string& line : text)
      plain << line << "\n";
    std::ofstream(dir / "comparison.qb", std::ios::binary) << BookSourceOf(text);
  }
  const std::string book = (dir / "comparison").string();
  Run(std::string(QUIRE_BOOK_PATH) + " build " + (dir / "comparison.qb").string() + " -o " + book +
      " --viewer " + QUIRE_VIEWER_PATH + " > /dev/null");

  Program quire{"quire",   {},       "<Home>",
                "<PgDn>",  "<Down>", std::string("F") + kRareWord + "<Enter>",
                "<Enter>", "Q"};
  quire.options.program = book;
  Program less{"less", {}, "g", "<PgDn>", "j", std::string("/") + kRareWord, "<Enter>", "q"};
  less.options.program = "/usr/bin/less";
  less.options.args = {(dir / "comparison.txt").string()};
  less.options.env = {"LESSHISTFILE=-", "LESS=", "LESSOPEN=", "LESSCLOSE="};

  std::vector<std::vector<double>> otherTerms;
  for (const char* term : {"tmux-256color", "screen-256color"}) {
    otherTerms.push_back(BytesOn(quire, term));
    otherTerms.push_back(BytesOn(less, term));
  }
  const References quireScreens = TakeReferences(quire);
  const References lessScreens = TakeReferences(less);
  Figures q, l;
  for (int i = 0; i < repetitions; ++i) {
    MeasureOnce(quire, quireScreens, q);
    MeasureOnce(less, lessScreens, l);
  }
  std::filesystem::remove_all(dir);

  std::printf(
      "Quire and less in a pseudo-terminal of 80 x 25, %zu lines of text, %d runs each "
      "(medians)\n\n",
      text.size(), repetitions);
  std::printf("| %-42s | %9s | %9s | %5s |\n", "measure", "quire", "less", "ratio");
  std::printf("|%s|%s|%s|%s|\n", std::string(44, '-').c_str(), std::string(11, '-').c_str(),
              std::string(11, '-').c_str(), std::string(7, '-').c_str());
  PrintRow("start to settled first screen (ms)", q.startMs, l.startMs, "%9.2f");
  PrintRow("PgDn to settled screen (ms)", q.pageMs, l.pageMs, "%9.2f");
  PrintRow("peak resident memory (KB)", q.peakKb, l.peakKb, "%9.0f");
  PrintRow("bytes of the first screen", q.firstBytes, l.firstBytes, "%9.0f");
  PrintRow("bytes of the first screen beyond its text", q.firstBeyond, l.firstBeyond, "%9.0f");
  PrintRow("bytes of PgDn", q.pageBytes, l.pageBytes, "%9.0f");
  PrintRow("bytes of a line down beyond its text", q.lineBytes, l.lineBytes, "%9.0f");
  PrintRow("find near the end, key to screen (ms)", q.findMs, l.findMs, "%9.2f");

  std::printf("\nBytes on terminals without bce (one run each; quire / less)\n\n");
  std::printf("| %-16s | %17s | %17s | %17s |\n", "terminal", "first screen", "PgDn",
              "line down beyond");
  const char* terms[] = {"tmux-256color", "screen-256color"};
  for (int t = 0; t < 2; ++t) {
    const std::vector<double>& qt = otherTerms[2 * t];
    const std::vector<double>& lt = otherTerms[2 * t + 1];
    std::printf("| %-16s | %7.0f / %7.0f | %7.0f / %7.0f | %7.0f / %7.0f |\n", terms[t], qt[0],
                lt[0], qt[1], lt[1], qt[2], lt[2]);
  }
  return 0;
}

}  // namespace
}  // namespace quire::e2e

int main(int argc, char** argv) {
  try {
    return quire::e2e::Main(argc > 1 ? std::max(1, std::atoi(argv[1])) : 7);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "compare_less: %s\n", error.what());
    return 1;
  }
}
