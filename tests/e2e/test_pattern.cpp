// The test pattern of the end-to-end tests, drawn through the screen toolkit on the terminfo
// terminal: all 256 glyphs (rows 2..9, columns 1..32, byte = 32 × (row − 2) + column − 1), all
// 16 × 16 attributes (rows 2..17, columns 41..56, attribute = 16 × (row − 2) + column − 41, an
// 'X' each), the frame styles 0..4 and 65 (rows 11..13, columns 1..35, six columns apiece), and a
// shadowed popup (columns 60..75, rows 19..22). Row 25 reports what it read: "K<count> <pair>
// R<rows> Z<resizes>", the pair as two hex bytes for an extended key ("00 3B") or one.
//
// Keys: Q ends (exit code 0); X calls exit(3) at once, leaving the terminal to the exit
// handlers; O recurses until the stack overflows (SIGSEGV, no core file); S scrolls rows 2..24 up
// one line and writes row 24; ! runs the command given after --child through /bin/sh with the
// terminal handed over. --blink makes bit 7 blink.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "screen/console.h"
#include "screen/popups.h"
#include "screen/screen_output.h"
#include "terminal/tty_terminal.h"

namespace {

using quire::Console;

// Each call takes a page of the stack and uses it after the next call returns, so no call can
// be made a jump: the recursion ends only when the stack does.
[[gnu::noinline]] int Deeper(size_t depth, const volatile char* above) {
  volatile char page[4096];
  page[0] = static_cast<char>(above[0] + 1);
  if (depth == SIZE_MAX) return page[0];
  return Deeper(depth + 1, page) + page[0];
}

void OverflowTheStack() {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  const volatile char start = 0;
  std::exit(Deeper(0, &start));
}

class TestPattern {
 public:
  TestPattern(Console& console, const char* child)
      : console_(console), output_(console), popups_(console, output_), child_(child) {
    popups_.InitPopups();
  }

  void Draw() {
    output_.ClearRect(1, 1, 80, console_.ScreenRows(), 7, 0);
    for (int b = 0; b < 256; ++b) {
      output_.PutText(1 + b % 32, 2 + b / 32, 0x07, std::string(1, static_cast<char>(b)));
    }
    for (int a = 0; a < 256; ++a)
      output_.PutText(41 + a % 16, 2 + a / 16, a, "X");
    const int styles[] = {0, 1, 2, 3, 4, 65};
    for (int i = 0; i < 6; ++i)
      output_.DrawFrame(1 + 6 * i, 11, 5 + 6 * i, 13, 14, 1, styles[i]);
    popups_.OpenPopup(60, 19, 75, 22, 15, 1, 6);
    output_.PutText(63, 20, 0x1F, "Popup");
    Report();
  }

  void Run() {
    for (;;) {
      uint8_t code = console_.ReadConsoleChar();
      bool extended = code == 0;
      if (extended) code = console_.ReadConsoleChar();
      ++keys_;
      std::snprintf(pair_, sizeof pair_, extended ? "00 %02X" : "%02X", code);
      if (!extended && code == 'Q') return;
      if (!extended && code == 'X') std::exit(3);
      if (!extended && code == 'O') OverflowTheStack();
      if (!extended && code == 'S') Scroll();
      if (!extended && code == '!') RunChild();
      Report();
    }
  }

  void Resized() {
    ++resizes_;
    while (popups_.PopupCount() > 0)
      popups_.ClosePopup();
    Draw();
  }

 private:
  void Report() {
    char text[81];
    std::snprintf(text, sizeof text, "K%d %s R%d Z%d", keys_, pair_, console_.ScreenRows(),
                  resizes_);
    output_.ClearRect(1, console_.ScreenRows(), 80, console_.ScreenRows(), 7, 0);
    output_.PutText(1, console_.ScreenRows(), 0x07, text);
  }

  void Scroll() {
    console_.SetConsoleWindow(1, 2, 80, 24);
    console_.DeleteConsoleLine();
    ++scrolls_;
    output_.PutText(1, 24, 0x1E, "scrolled " + std::to_string(scrolls_));
    console_.SetConsoleWindow(1, 1, 80, console_.ScreenRows());
  }

  void RunChild() {
    if (child_ == nullptr) return;
    console_.terminal().Suspend();
    pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", child_, static_cast<char*>(nullptr));
      _exit(127);
    }
    waitpid(pid, nullptr, 0);
    console_.terminal().Resume();
  }

  Console& console_;
  quire::ScreenOutput output_;
  quire::Popups popups_;
  const char* child_;
  int keys_ = 0;
  int resizes_ = 0;
  int scrolls_ = 0;
  char pair_[8] = "--";
};

}  // namespace

int main(int argc, char** argv) {
  bool blink = false;
  const char* child = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--blink") == 0) blink = true;
    if (std::strcmp(argv[i], "--child") == 0 && i + 1 < argc) child = argv[++i];
  }
  std::unique_ptr<quire::TtyTerminal> opened;
  try {
    opened = std::make_unique<quire::TtyTerminal>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "test pattern: %s\n", e.what());
    return 1;
  }
  quire::TtyTerminal& terminal = *opened;
  Console console(terminal);
  console.SetBlink(blink);
  TestPattern pattern(console, child);
  console.SetResizeHandler([&] { pattern.Resized(); });
  pattern.Draw();
  pattern.Run();
  return 0;
}
