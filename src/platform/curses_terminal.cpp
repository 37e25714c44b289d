#include "platform/curses_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "platform/cp437.h"

namespace quire {
namespace {

constexpr int kMinRows = 25;
constexpr int kMaxRows = 255;
constexpr char kCancel = '\x18';  // CAN: ends any escape sequence the terminal is reading

// A terminfo string, or empty when the terminal lacks it.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

std::string WithParameters(const std::string& capability, int a, int b = 0) {
  if (capability.empty()) return {};
  const char* value = tiparm(capability.c_str(), a, b);
  return value != nullptr ? value : std::string();
}

// Writes a terminfo string straight to the terminal, without its padding marks ("$<5>"). It is
// used only while ncurses holds no unwritten output (before an update, before endwin).
void Put(int tty, const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t end = text.compare(i, 2, "$<") == 0 ? text.find('>', i) : std::string::npos;
    if (end != std::string::npos) {
      i = end;
    } else {
      bytes += text[i];
    }
  }
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = write(tty, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

[[noreturn]] void TerminalGone() {
  raise(SIGHUP);
  throw std::runtime_error("the terminal has gone away");
}

int Packed(ScreenCell cell) {
  return cell.ch | cell.attr << 8;
}

}  // namespace

CursesTerminal::CursesTerminal(int tty) {
  if (tty < 0) {
    tty_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty_ < 0) {
      throw std::runtime_error(std::string("cannot open the terminal /dev/tty: ") +
                               std::strerror(errno));
    }
    ownTty_ = true;
  } else {
    tty_ = tty;
  }
  try {
    if (tcgetattr(tty_, &original_) != 0) throw std::runtime_error("the input is not a terminal");
    guard_ = std::make_unique<TerminalGuard>(tty_, original_);
    setlocale(LC_CTYPE, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    decoder_ = KeyDecoder(utf8_);
    OpenScreen();
  } catch (...) {
    Restore();
    throw;
  }
}

CursesTerminal::~CursesTerminal() {
  Restore();
}

void CursesTerminal::OpenScreen() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') throw std::runtime_error("TERM is not set");
  int fd = fcntl(tty_, F_DUPFD_CLOEXEC, 0);
  file_ = fd >= 0 ? fdopen(fd, "r+") : nullptr;
  if (file_ == nullptr) throw std::runtime_error("cannot open the terminal for output");
  screen_ = newterm(term, file_, file_);
  if (screen_ == nullptr) {
    throw std::runtime_error(std::string("unknown terminal type \"") + term + "\" (TERM)");
  }
  set_term(screen_);
  EnterScreen();
  SetModes();
  ChooseColours();
  std::string shape = Capability("Ss");
  cursorShow_ = Capability("cnorm") + WithParameters(shape, 3);  // the PC's blinking underline
  cursorHide_ = Capability("civis");
  cursorReset_ = shape.empty() ? std::string() : Capability("Se");
  idlok(stdscr, TRUE);
  TakeSize();
  Layout();
}

// Until its screen has once been left and taken back, ncurses writes out every cursor move on
// its own; leaving and entering it here, before anything is shown, lets each update go out in
// one write. Colours are started after that, so that taking the screen back does not reset the
// terminal's palette.
void CursesTerminal::EnterScreen() {
  endwin();
  doupdate();
}

// cbreak-like: keys one at a time without echo, Ctrl-C, Ctrl-Z and Ctrl-\ keep their signals;
// flow control and the other special characters (Ctrl-V, Ctrl-O) off so those keys arrive.
void CursesTerminal::SetModes() {
  cbreak();
  noecho();
  nonl();
  termios program;
  tcgetattr(tty_, &program);
  program.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  program.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  program.c_lflag |= ISIG;
  program.c_cc[VMIN] = 1;
  program.c_cc[VTIME] = 0;
  tcsetattr(tty_, TCSANOW, &program);
  def_prog_mode();
}

void CursesTerminal::ChooseColours() {
  const char* noColour = std::getenv("NO_COLOR");
  if ((noColour != nullptr && *noColour != '\0') || !has_colors() || start_color() != OK) return;
  depth_ = COLORS >= 256  ? ColourDepth::kFull
           : COLORS >= 16 ? ColourDepth::kSixteen
           : COLORS >= 8  ? ColourDepth::kEight
                          : ColourDepth::kNone;
  // Plain is the terminal's own colours, the shortest to return to at the end of each update;
  // the space around the 80 columns shows them.
  if (depth_ != ColourDepth::kNone) use_default_colors();
}

// What the signal handlers write to leave the screen: cancel a half-sent sequence, full
// scrolling region, cursor to the last row, plain attributes, normal cursor, normal screen.
void CursesTerminal::SetGuardState() {
  std::string leave(1, kCancel);
  leave += WithParameters(Capability("csr"), 0, lines_ - 1);
  leave += WithParameters(Capability("cup"), lines_ - 1, 0);
  leave += Capability("sgr0") + Capability("cnorm") + cursorReset_ + Capability("rmcup");
  termios program;
  tcgetattr(tty_, &program);
  guard_->SetProgramState(program, leave, Capability("smcup"));
}

void CursesTerminal::TakeSize() {
  winsize size{};
  if (ioctl(tty_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    lines_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    lines_ = LINES;
    columns_ = COLS;
  }
  if (lines_ != LINES || columns_ != COLS) resize_term(lines_, columns_);
  tooSmall_ = lines_ < kMinRows || columns_ < kScreenColumns;
  rows_ = std::clamp(lines_, kMinRows, kMaxRows);
  SetGuardState();
}

void CursesTerminal::Layout() {
  if (window_ != nullptr) delwin(window_);
  window_ = nullptr;
  if (tooSmall_) {
    ShowNotice();
    return;
  }
  window_ = newwin(rows_, kScreenColumns, 0, (columns_ - kScreenColumns) / 2);
  idlok(window_, TRUE);
  RedrawAll();
}

void CursesTerminal::ShowNotice() {
  werase(stdscr);
  mvwprintw(stdscr, 0, 0, "This terminal has %d columns and %d rows; Quire needs at least %d x %d.",
            columns_, lines_, kScreenColumns, kMinRows);
  wprintw(stdscr, " Please make the window larger.");
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::RedrawAll() {
  werase(stdscr);
  wnoutrefresh(stdscr);
  shown_.assign(static_cast<size_t>(kScreenColumns) * rows_, kUnknownCell);
  cursorCell_ = -2;
  if (!wanted_.empty()) Present(image_);  // else the first image draws the cleared screen
}

void CursesTerminal::Present(const ScreenImage& image) {
  if (image.cells.data() != wanted_.data()) {
    wanted_.assign(image.cells.begin(), image.cells.end());
    image_ = image;
    image_.cells = wanted_;
  }
  if (suspended_ || window_ == nullptr) return;
  if (image_.blink != shownBlink_) {
    std::fill(shown_.begin(), shown_.end(), kUnknownCell);
    styles_.fill(CellStyle{});
    shownBlink_ = image_.blink;
  }
  size_t count =
      std::min(wanted_.size(), static_cast<size_t>(kScreenColumns) * std::min(image_.rows, rows_));
  bool changed = DrawChanges(count);
  bool visible = image_.cursorVisible && image_.cursorColumn >= 1 &&
                 image_.cursorColumn <= kScreenColumns && image_.cursorRow >= 1 &&
                 image_.cursorRow <= rows_;
  int cursorCell = visible ? (image_.cursorRow - 1) * kScreenColumns + image_.cursorColumn - 1 : -1;
  if (!changed && cursorCell == cursorCell_) return;
  ShowCursor(cursorCell);
}

// Puts the cells that differ from what the window holds into it, a run of neighbours in one
// call; true when there were any.
bool CursesTerminal::DrawChanges(size_t count) {
  bool changed = false;
  cchar_t run[kScreenColumns];
  for (size_t start = 0; start < count; start += kScreenColumns) {
    const size_t end = std::min(count, start + kScreenColumns);
    for (size_t i = start; i < end;) {
      if (shown_[i] == Packed(wanted_[i])) {
        ++i;
        continue;
      }
      const size_t first = i;
      for (; i < end && shown_[i] != Packed(wanted_[i]); ++i) {
        shown_[i] = Packed(wanted_[i]);
        run[i - first] = Drawn(wanted_[i]);
      }
      mvwadd_wchnstr(window_, static_cast<int>(start / kScreenColumns),
                     static_cast<int>(first - start), run, static_cast<int>(i - first));
      changed = true;
    }
  }
  return changed;
}

cchar_t CursesTerminal::Drawn(ScreenCell cell) {
  const CellStyle& style = StyleOf(cell.attr);
  attr_t attributes = style.attributes;
  wchar_t text[2] = {L' ', L'\0'};
  if (!style.blank && utf8_) {
    text[0] = static_cast<wchar_t>(Cp437Glyph(cell.ch));
  } else if (!style.blank) {
    NarrowGlyph glyph = Cp437Narrow(cell.ch);
    text[0] = static_cast<unsigned char>(glyph.acs != 0 ? glyph.acs : glyph.ascii);
    if (glyph.acs != 0) attributes |= A_ALTCHARSET;
  }
  cchar_t drawn;
  setcchar(&drawn, text, attributes, style.pair, nullptr);
  return drawn;
}

// The attributes and pair of an attribute byte, worked out once for each byte.
const CursesTerminal::CellStyle& CursesTerminal::StyleOf(uint8_t attr) {
  CellStyle& style = styles_[attr];
  if (style.known) return style;
  CellLook look = LookOf(attr, image_.blink, depth_);
  style.blank = look.hidden;
  style.pair = PairOf(look, style.blank);
  style.attributes = A_NORMAL;
  if (look.bold) style.attributes |= A_BOLD;
  if (look.underline) style.attributes |= A_UNDERLINE;
  if (look.reverse) style.attributes |= A_REVERSE;
  if (look.blink) style.attributes |= A_BLINK;
  style.known = true;
  return style;
}

// Colour pairs are made as cells need them. A cell whose character cannot be seen takes a pair
// of its background with any foreground and is drawn blank. An 8-colour terminal has 63 pairs
// for 64 looks (56 of two colours, 8 bold on their own dark form): light magenta on magenta,
// the one least used, is drawn as a magenta blank. Should pairs still run out, any pair of the
// background serves.
short CursesTerminal::PairOf(const CellLook& look, bool& blank) {
  if (depth_ == ColourDepth::kNone) return 0;
  constexpr int kMagenta = 5;
  if (look.fg == look.bg && look.bg == kMagenta && COLOR_PAIRS <= 64) blank = true;
  int fg = look.fg;
  if (blank) fg = TerminalColour(look.bg == TerminalColour(0, depth_) ? 7 : 0, depth_);
  int key = fg << 8 | look.bg;
  auto found = pairs_.find(key);
  if (found != pairs_.end()) return found->second;
  if (static_cast<int>(pairs_.size()) + 1 < COLOR_PAIRS) {
    short pair = static_cast<short>(pairs_.size() + 1);
    init_pair(pair, static_cast<short>(fg), static_cast<short>(look.bg));
    pairs_.emplace(key, pair);
    return pair;
  }
  for (const auto& [usedKey, pair] : pairs_) {
    if ((usedKey & 0xFF) == look.bg) {
      blank = true;
      return pair;
    }
  }
  return 0;
}

// Places the cursor for the update that follows; shows or hides it once that update is out.
void CursesTerminal::ShowCursor(int cell) {
  if (cell >= 0) {
    leaveok(window_, FALSE);
    wmove(window_, cell / kScreenColumns, cell % kScreenColumns);
  } else {
    leaveok(window_, TRUE);
  }
  wnoutrefresh(window_);
  doupdate();
  if ((cell >= 0) != (cursorCell_ >= 0) || cursorCell_ == -2) {
    Put(tty_, cell >= 0 ? cursorShow_ : cursorHide_);
  }
  cursorCell_ = cell;
}

void CursesTerminal::RepaintAll() {
  if (suspended_ || window_ == nullptr) return;
  clearok(curscr, TRUE);
  cursorCell_ = -2;
  RedrawAll();
}

void CursesTerminal::NoteScroll(int top, int bottom, int by) {
  if (suspended_ || window_ == nullptr) return;
  if (top < 1 || bottom > rows_ || top >= bottom || by == 0 || std::abs(by) > bottom - top) {
    return;
  }
  wsetscrreg(window_, top - 1, bottom - 1);
  scrollok(window_, TRUE);
  wscrl(window_, by);
  scrollok(window_, FALSE);
  wsetscrreg(window_, 0, rows_ - 1);
  // The rows the window moved keep what they showed; the rows it opened are not known.
  auto row = [this](int r) { return shown_.begin() + (r - 1) * kScreenColumns; };
  if (by > 0) {
    std::copy(row(top + by), row(bottom + 1), row(top));
    std::fill(row(bottom + 1 - by), row(bottom + 1), kUnknownCell);
  } else {
    std::copy_backward(row(top), row(bottom + 1 + by), row(bottom + 1));
    std::fill(row(top), row(top - by), kUnknownCell);
  }
}

void CursesTerminal::TakeEvents() {
  TerminalGuard::Events events = guard_->TakeEvents();
  if (suspended_ || (!events.resized && !events.continued)) return;
  if (events.continued) {
    clearok(curscr, TRUE);
    cursorCell_ = -2;
  }
  int oldLines = lines_, oldColumns = columns_;
  TakeSize();
  if (lines_ != oldLines || columns_ != oldColumns) {
    resizePending_ = true;
    Layout();
  } else if (window_ != nullptr) {
    RedrawAll();
  } else {
    ShowNotice();
  }
}

void CursesTerminal::ReadAvailable(int timeoutMs) {
  pollfd fds[2] = {{tty_, POLLIN, 0}, {guard_->WakeFd(), POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) <= 0 || fds[0].revents == 0) return;
  uint8_t buffer[256];
  ssize_t got = read(tty_, buffer, sizeof buffer);
  if (got > 0) {
    uint64_t now = NowMs();
    for (ssize_t i = 0; i < got; ++i)
      decoder_.Feed(buffer[i], now);
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    TerminalGone();
  }
}

bool CursesTerminal::InputWaiting() {
  TakeEvents();
  ReadAvailable(0);
  decoder_.Expire(NowMs());
  if (tooSmall_) {
    while (decoder_.HasKey())
      decoder_.TakeKey();
    return false;
  }
  return resizePending_ || decoder_.HasKey();
}

InputEvent CursesTerminal::ReadInput() {
  for (;;) {
    TakeEvents();
    if (tooSmall_) {
      while (decoder_.HasKey())
        decoder_.TakeKey();
    } else if (resizePending_) {
      resizePending_ = false;
      return InputEvent{};
    } else if (decoder_.HasKey()) {
      return InputEvent{decoder_.TakeKey()};
    }
    ReadAvailable(decoder_.MsUntilExpiry(NowMs()));
    decoder_.Expire(NowMs());
  }
}

void CursesTerminal::Bell() {
  beep();
}

uint64_t CursesTerminal::NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

void CursesTerminal::DelayMs(int ms) {
  if (ms <= 0) return;
  timespec wait{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

void CursesTerminal::Suspend() {
  if (suspended_) return;
  Put(tty_, cursorReset_ + Capability("cnorm"));
  endwin();
  tcsetattr(tty_, TCSADRAIN, &original_);
  suspended_ = true;
  guard_->SetSuspended(true);
}

void CursesTerminal::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  guard_->SetSuspended(false);
  reset_prog_mode();
  clearok(curscr, TRUE);
  int oldLines = lines_, oldColumns = columns_;
  TakeSize();
  if (lines_ != oldLines || columns_ != oldColumns) resizePending_ = true;
  Layout();
}

void CursesTerminal::Restore() {
  if (screen_ != nullptr) {
    if (!suspended_) {
      Put(tty_, cursorReset_ + Capability("cnorm"));
      endwin();
    }
    if (window_ != nullptr) delwin(window_);
    delscreen(screen_);
    screen_ = nullptr;
  }
  if (file_ != nullptr) fclose(file_);
  file_ = nullptr;
  if (tty_ >= 0) tcsetattr(tty_, TCSADRAIN, &original_);
  guard_.reset();
  if (ownTty_ && tty_ >= 0) close(tty_);
  tty_ = -1;
}

}  // namespace quire
