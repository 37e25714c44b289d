// A whole Viewer driven by arbitrary bytes, for the fuzzer and for the tests that replay what it
// found. The first bytes describe a small valid book (header values, line kinds, attribute codes,
// pictures, sections, margins, long lines, backdrops, menu styles, print permission) and the
// stand-ins' answers; the rest is the key sequence, with terminal resizes among the keys. After
// the start and after every command the invariants a reader relies on are checked.
//
// Layout of the input: byte 0 flags, bytes 1..8 header values (five colours more after a scheme
// byte of F0h or more), one byte for the length (in pairs of bytes) of the line description that
// follows it, then the keys.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/viewer.h"
#include "book/book_builder.h"
#include "support/fake_services.h"
#include "support/memory_terminal.h"
#include "support/screen_text.h"

namespace quire::testing {

// Reads bytes in order; past the end every byte reads as 0.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint8_t Next() { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  // The next n bytes (fewer at the end) as a reader of their own.
  ByteReader Take(size_t n) {
    n = std::min(n, bytes_.size() - std::min(pos_, bytes_.size()));
    ByteReader part(bytes_.subspan(pos_, n));
    pos_ += n;
    return part;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// What the header bytes choose besides the book.
struct FuzzSetup {
  bool colour = true;
  int rows = 25;
  bool helpFound = false;
  std::vector<std::string> parameters;
};

namespace fuzz_detail {

// Characters a text line is made of: the control bytes that mean something in a line, then
// plain text; an index past the table is the byte itself.
constexpr uint8_t kLineBytes[] = {0x06, 0x05, 0x10, 0x11, 0x03, 0x04, 0x09, 0x0C, 0x01, 0x7E, ' '};

inline std::string TextBytes(ByteReader& in, size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    uint8_t b = in.Next();
    if (b < sizeof kLineBytes) b = kLineBytes[b];
    if (b == 0x0D) b = ' ';
    text.push_back(static_cast<char>(b));
  }
  if (!text.empty() && (text[0] == '\0' || text[0] == '\x1B')) text[0] = ' ';
  return text;
}

inline std::vector<RunSpec> Runs(ByteReader& in) {
  std::vector<RunSpec> runs(1 + in.Next() % 8);
  for (RunSpec& run : runs)
    run = {in.Next(), in.Next(), in.Next()};
  return runs;
}

constexpr const char* kPrograms[] = {"[X:ls -l]",  "[X-P:true]", "[X-S:nosuch x]",
                                     "[X-P-S:sh]", "[X:]",       "[Xbroken"};

// The book's sections as they are opened, never more than the layout holds.
struct Sections {
  BookBuilder& book;
  int count = 0;
  void Open(const std::string& title) {
    if (count == kMaxSections) return;
    book.Section(title);
    ++count;
  }
};

// One book line after its kind byte.
inline void AddLine(BookBuilder& book, Sections& sections, ByteReader& in, int number) {
  const uint8_t kind = in.Next();
  switch (kind % 12) {
    case 0:
      book.Line("Line " + std::to_string(number));
      break;
    case 1:
    case 2:
    case 3:
      book.Line(TextBytes(in, in.Next() % 48));
      break;
    case 4:  // a long line, past the widest shift
      book.Line(std::string(200 + in.Next() % 56, static_cast<char>('A' + kind / 12 % 26)) +
                TextBytes(in, 4));
      break;
    case 5:
      book.Picture(Runs(in), true);
      break;
    case 6:
      book.Picture(Runs(in), false);
      break;
    case 7:
      book.Line(std::string(kPrograms[in.Next() % std::size(kPrograms)]) + " run it");
      break;
    case 8:
      sections.Open(TextBytes(in, in.Next() % 41));  // a title holds up to 40
      book.Line(TextBytes(in, in.Next() % 20));
      break;
    case 9:
      book.Line("");
      break;
    case 10:
      book.RawLine(TextBytes(in, in.Next() % 24));
      break;
    default:
      book.Line(std::string(in.Next() % 80, '.') + "x");
  }
}

inline void ChooseServices(uint8_t b, FakeServices& services) {
  constexpr uint8_t kStatuses[] = {printer_status::kReady, 0x00, printer_status::kOutOfPaper,
                                   printer_status::kIoError | printer_status::kSelected};
  services.printer.status = kStatuses[b & 3];
  services.printer.failing = (b & 4) != 0;
  services.files.refuseWrites = (b & 8) != 0;
  services.files.fullAt = (b & 16) != 0 ? 100 : 0;
  constexpr int kResults[] = {0, 2, 8, 5};
  services.runner.result = kResults[(b >> 5) & 3];
  services.store.present = (b & 0x80) == 0;
  services.runner.searchList = "/bin";
}

}  // namespace fuzz_detail

// The book, the setup and the stand-ins' answers from the first bytes. Throws what BookBuilder
// throws when the description breaks a limit of the layout.
inline BookBuilder FuzzBook(ByteReader& in, FuzzSetup& setup, FakeServices& services) {
  const uint8_t flags = in.Next();
  BookBuilder book;
  book.Compressed((flags & 1) != 0);
  setup.colour = (flags & 2) == 0;
  book.PrintPermission(static_cast<uint8_t>((flags >> 2) & 3));
  setup.helpFound = (flags & 0x10) != 0;
  if ((flags & 0x20) != 0) setup.parameters.push_back(std::to_string(in.Next() % 24));
  book.Margin(static_cast<uint8_t>(in.Next() % 24));
  const uint8_t scheme = in.Next();
  book.Scheme(scheme % 10);
  if (scheme >= 0xF0) book.OwnColours(in.Next(), in.Next(), in.Next(), in.Next(), in.Next());
  book.MenuStyle(in.Next() % 12);
  book.MenuColours(in.Next(), in.Next());
  const uint8_t rows = in.Next();
  setup.rows = 24 + (rows < 0xF0 ? rows % 9 : (rows & 0x0F) * 14 + 1);
  fuzz_detail::ChooseServices(in.Next(), services);
  const uint8_t extras = in.Next();
  book.PageBreakChar((extras & 1) != 0 ? 0x0C : '~');
  if ((extras & 2) != 0) book.Title("Fuzzed " + std::to_string(extras));
  for (int i = 0; i < (extras >> 2) % 4; ++i)
    book.Heading("Heading " + std::to_string(i));
  for (int i = 0; i < (extras >> 4) % 11; ++i)
    book.Info("Info line " + std::to_string(i));

  ByteReader lines = in.Take(2 * static_cast<size_t>(in.Next()));
  const int count = 1 + lines.Next() % 64 * ((extras & 0x80) != 0 ? 40 : 1);
  // From 80h on, a section opens every 1 to 8 lines besides those the lines open themselves,
  // so that the menu gets its two- and three-column layouts.
  const uint8_t every = lines.Next();
  fuzz_detail::Sections sections{book};
  for (int i = 1; i <= count; ++i) {
    if (every >= 0x80 && (i - 1) % (every % 8 + 1) == 0) {
      sections.Open("Part " + std::to_string(i) + fuzz_detail::TextBytes(lines, every % 5));
    }
    fuzz_detail::AddLine(book, sections, lines, i);
  }
  if ((flags & 0x40) != 0) {
    for (int i = 0; i < 1 + lines.Next() % 20; ++i)
      book.Backdrop("Backdrop " + fuzz_detail::TextBytes(lines, lines.Next() % 30));
    book.BackdropPicture(fuzz_detail::Runs(lines), (flags & 0x80) != 0);
  }
  return book;
}

// Keys and resizes from the remaining bytes: below 40h a key of the viewer's commands, 40h–7Fh
// that character, 80h–BFh a control character, C0h and up an extended key whose scan code is
// the next byte.
inline void QueueFuzzKeys(ByteReader& in, MemoryTerminal& terminal) {
  struct Entry {
    uint8_t code;
    bool extended;
  };
  constexpr Entry kKeys[] = {
      {'F', false}, {'R', false},  {'B', false},  {'P', false},  {'T', false},  {'X', false},
      {'M', false}, {'I', false},  {'H', false},  {'S', false},  {'Q', false},  {'+', false},
      {'-', false}, {0x1B, false}, {0x1B, false}, {0x1B, false}, {0x0D, false}, {0x0D, false},
      {' ', false}, {0x09, false}, {0x08, false}, {0x13, false}, {0x0C, false}, {'Y', false},
      {'N', false}, {'A', false},  {'O', false},  {'C', false},  {'L', false},  {'e', false},
      {'1', false}, {0x48, true},  {0x50, true},  {0x4B, true},  {0x4D, true},  {0x47, true},
      {0x4F, true}, {0x49, true},  {0x51, true},  {0x52, true},  {0x53, true},  {0x3B, true},
      {0x44, true}, {0x2E, true},  {0x0F, true},  {0x54, true},  {0x56, true},  {0x84, true},
      {0x73, true}, {0x74, true},  {0x75, true},  {0x76, true},  {0x77, true},  {0x68, true},
      {0x85, true}, {0x86, true},  {0x3C, true},  {0x43, true},  {0x4C, true},  {0x4E, true},
      {0x4A, true}, {0x1E, true},  {0x10, true}};
  while (!in.AtEnd()) {
    const uint8_t b = in.Next();
    if (b < 0x3F) {
      const Entry& key = kKeys[b % std::size(kKeys)];
      terminal.QueueKey({key.code, key.extended});
    } else if (b == 0x3F) {
      const uint8_t rows = in.Next();
      terminal.QueueResize(24 + (rows < 0xF0 ? rows % 9 : (rows & 0x0F) * 14 + 1));
    } else if (b < 0x80) {
      terminal.QueueKey({b, false});
    } else if (b < 0xC0) {
      terminal.QueueKey({static_cast<uint8_t>(b == 0x80 ? 0x1B : b - 0x80), false});
    } else {
      terminal.QueueKey({in.Next(), true});
    }
  }
}

// The first invariant the viewer breaks at this moment, back in its main loop; nothing when
// all of them hold. Redraws the status rows to compare them, which changes nothing when they
// were intact.
inline std::optional<std::string> BrokenInvariant(Viewer& viewer) {
  ViewerCore& core = viewer.core;
  const PageView& page = core.page;
  if (page.TopLine() < 1) return "TopLine is 0";
  if (page.HOffset() > 193) return "HOffset is " + std::to_string(page.HOffset());
  if (page.Block().BlockOn && page.Block().BlockFirst > page.Block().BlockLast) {
    return "block " + std::to_string(page.Block().BlockFirst) + ".." +
           std::to_string(page.Block().BlockLast);
  }
  if (core.screen.popups.PopupCount() != 0) {
    return std::to_string(core.screen.popups.PopupCount()) + " popups open in the main loop";
  }
  const Console& console = core.screen.console;
  const int last = core.ScreenRows();
  const std::string title = RowText(console, 1), command = RowText(console, last);
  const std::string titleAttrs = RowAttributes(console, 1);
  const std::string commandAttrs = RowAttributes(console, last);
  core.DrawStatusRows();
  if (RowText(console, 1) != title || RowAttributes(console, 1) != titleAttrs) {
    return "title row |" + title + "| should be |" + RowText(console, 1) + "|";
  }
  if (RowText(console, last) != command || RowAttributes(console, last) != commandAttrs) {
    return "command row |" + command + "| should be |" + RowText(console, last) + "|";
  }
  return std::nullopt;
}

// What one fuzzer input shows: the broken invariant and the number of commands before it.
struct FuzzOutcome {
  std::optional<std::string> broken;
  int commands = 0;
  bool built = false;  // false: the description broke a limit of the layout; nothing ran
};

// Builds the viewer the input describes and runs its keys; helpDirectories is where HELP.DOC
// is found when the input asks for help.
inline FuzzOutcome RunFuzzInput(std::span<const uint8_t> data, const std::string& helpDirectories) {
  FuzzOutcome outcome;
  ByteReader in(data);
  FuzzSetup setup;
  FakeServices services;
  std::vector<uint8_t> image;
  try {
    image = FuzzBook(in, setup, services).Build();
  } catch (const std::logic_error&) {
    return outcome;
  }
  if (ValidateImage(image)) return outcome;
  outcome.built = true;
  BookImage book(std::move(image));
  MemoryTerminal terminal(setup.rows, setup.colour);
  QueueFuzzKeys(in, terminal);
  ViewerSettings settings{setup.parameters, setup.helpFound ? helpDirectories : std::string()};
  BookViewer viewer(terminal, book, settings, services.services());
  try {
    viewer.core.screen.Start();
    viewer.core.StartViewer();
    while (!(outcome.broken = BrokenInvariant(viewer))) {
      ++outcome.commands;
      if (!viewer.core.loop.Step()) break;
    }
  } catch (const ProgramEnd&) {
  } catch (const KeysExhausted&) {
  }
  if (!outcome.broken && services.disk.HasSwapFile()) outcome.broken = "a swap file was left";
  return outcome;
}

}  // namespace quire::testing
