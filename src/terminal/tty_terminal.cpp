#include "terminal/tty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "codec/message_text.h"
#include "platform/files.h"

namespace quire {
namespace {

// The height taken when the terminal does not tell its own.
constexpr int kUnknownRows = 25;
constexpr int kMaxRows = 255;
constexpr char kCancel = '\x18';           // CAN: ends any escape sequence the terminal is reading
constexpr uint8_t kPauseAttribute = 0x0E;  // yellow on black

[[noreturn]] void TerminalGone() {
  raise(SIGHUP);
  throw std::runtime_error("the terminal has gone away");
}

// The character set of the locale as its variables name it (LC_ALL, else LC_CTYPE, else LANG),
// without loading the locale: the terminal's characters are what matters here, and they follow
// the name even where that locale is not installed.
bool CharactersAreUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    std::string value = EnvironmentValue(name);
    if (value.empty()) continue;
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return value.find("utf-8") != std::string::npos || value.find("utf8") != std::string::npos;
  }
  return false;
}

ColourDepth DepthOf(int colours) {
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour != nullptr && *noColour != '\0') return ColourDepth::kNone;
  return colours >= 256  ? ColourDepth::kFull
         : colours >= 16 ? ColourDepth::kSixteen
         : colours >= 8  ? ColourDepth::kEight
                         : ColourDepth::kNone;
}

}  // namespace

TtyTerminal::TtyTerminal(int tty) {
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
    OpenTerminal();
  } catch (...) {
    Restore();
    throw;
  }
}

TtyTerminal::~TtyTerminal() {
  Restore();
}

// Everything that can refuse the terminal comes before the first byte sent to it.
void TtyTerminal::OpenTerminal() {
  if (tcgetattr(tty_, &original_) != 0) throw std::runtime_error("the input is not a terminal");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') throw std::runtime_error("TERM is not set");
  std::string lacking;
  std::optional<TerminalCapabilities> caps = ReadCapabilities(term, tty_, lacking);
  if (!caps) {
    throw std::runtime_error("terminal type \"" + ShownInMessage(term) + "\" (TERM) " + lacking);
  }
  caps_ = std::move(*caps);
  const bool utf8 = CharactersAreUtf8();
  decoder_ = KeyDecoder(utf8);
  TakePointerSupport();
  depth_ = DepthOf(caps_.colours);
  std::array<int, 16> colours{};
  for (int pc = 0; pc < 16; ++pc)
    colours[pc] = TerminalColour(pc, depth_);
  FindSgrParameters(caps_, depth_ == ColourDepth::kNone ? std::span<const int>() : colours);
  painter_ = std::make_unique<ScreenPainter>(caps_, utf8, depth_);
  guard_ = std::make_unique<TerminalGuard>(tty_, original_);
  TakeProgramModes();
  EnterScreen();
}

// cbreak-like: keys one at a time without echo, Ctrl-C, Ctrl-Z and Ctrl-\ keep their signals;
// flow control and the other special characters (Ctrl-V, Ctrl-O) off so those keys arrive; a
// line feed written moves straight down.
void TtyTerminal::TakeProgramModes() {
  program_ = original_;
  program_.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  program_.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL | ONOCR | ONLRET);
  program_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  program_.c_lflag |= ISIG;
  program_.c_cc[VMIN] = 1;
  program_.c_cc[VTIME] = 0;
}

void TtyTerminal::EnterScreen() {
  tcsetattr(tty_, TCSADRAIN, &program_);
  out_ += caps_.smcup + caps_.enacs;
  entered_ = true;
  TakeSize();
  Layout();
}

// What the signal handlers write to leave the screen: cancel a half-sent sequence, then as
// Release leaves it, then the normal screen.
void TtyTerminal::SetGuardState() {
  std::string leave(1, kCancel);
  leave += PointerOffBytes();
  leave += caps_.sgr0 + caps_.rmacs;
  leave += WithParameters(caps_.csr, 0, lines_ - 1);
  leave += WithParameters(caps_.cup, lines_ - 1, 0);
  leave += caps_.cnorm + (caps_.ss.empty() ? std::string() : caps_.se) + caps_.rmcup;
  guard_->SetProgramState(program_, leave, caps_.smcup);
}

void TtyTerminal::TakeSize() {
  winsize size{};
  if (ioctl(tty_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    lines_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    lines_ = kUnknownRows;
    columns_ = kScreenColumns;
  }
  tooSmall_ = lines_ < leastRows_ || columns_ < leastColumns_;
  rows_ = std::clamp(lines_, leastRows_, kMaxRows);
  SetGuardState();
}

// Clears the screen at the size now and draws the last image again, or the notice.
void TtyTerminal::Layout() {
  ClearArea();
  if (tooSmall_) {
    painter_->WriteNotice("This terminal has " + std::to_string(columns_) + " columns and " +
                              std::to_string(lines_) + " rows; Quire needs at least " +
                              std::to_string(leastColumns_) + " x " + std::to_string(leastRows_) +
                              "." + " Please make the window larger.",
                          out_);
  }
  // Before the first image nothing need go out: it goes with that image, in one write.
  if (!wanted_.empty()) {
    Present(image_);
  } else if (tooSmall_) {
    Send();
  }
}

// Starts the painter over at the terminal's size and the columns of the last image shown.
void TtyTerminal::ClearArea() {
  paintedColumns_ = ShownColumns();
  PaintArea area{lines_, columns_, std::min(rows_, lines_), Left(), paintedColumns_};
  if (tooSmall_) area = PaintArea{lines_, columns_, 0, 0};
  painter_->Clear(area, out_);
}

// The last image as the terminal can show it: an image wider than the terminal (presented before
// the program took a narrower size) without the columns beyond the terminal's width.
ScreenImage TtyTerminal::Fitted() {
  if (image_.columns <= columns_) return image_;
  fittedCells_.clear();
  const auto width = static_cast<size_t>(image_.columns);
  for (size_t start = 0; start + width <= wanted_.size(); start += width) {
    const auto row = wanted_.begin() + static_cast<long>(start);
    fittedCells_.insert(fittedCells_.end(), row, row + columns_);
  }
  ScreenImage fitted = image_;
  fitted.cells = fittedCells_;
  fitted.columns = columns_;
  return fitted;
}

// Something else wrote over the screen: it is cleared and drawn again from the last image.
void TtyTerminal::RepaintAll() {
  TakeSize();
  Layout();
}

void TtyTerminal::Present(const ScreenImage& image) {
  if (image.cells.data() != wanted_.data()) {
    wanted_.assign(image.cells.begin(), image.cells.end());
    image_ = image;
    image_.cells = wanted_;
  }
  if (suspended_) return;
  if (!tooSmall_) {
    if (ShownColumns() != paintedColumns_) ClearArea();
    painter_->Paint(Fitted(), out_);
  }
  AddPointerMode();
  Send();
}

void TtyTerminal::SetLeastSize(int columns, int rows) {
  if (columns == leastColumns_ && rows == leastRows_) return;
  leastColumns_ = columns;
  leastRows_ = rows;
  if (!entered_ || suspended_) return;
  const int oldRows = rows_, oldColumns = Columns();
  TakeSize();
  if (rows_ != oldRows || Columns() != oldColumns) resizePending_ = true;
  Layout();
}

void TtyTerminal::NoteScroll(int top, int bottom, int by) {
  if (suspended_ || tooSmall_) return;
  painter_->Scroll(top, bottom, by, out_);
}

void TtyTerminal::Send() {
  WriteAll(tty_, out_.data(), out_.size());
  out_.clear();
}

// The signals' pipe is read only where the last wait found it readable (or none has been yet).
void TtyTerminal::TakeEvents() {
  if (!wakeReady_) return;
  wakeReady_ = false;
  TerminalGuard::Events events = guard_->TakeEvents();
  // A stop wrote the guard's leave sequence, which turns the mouse modes off.
  if (events.continued) shownPointer_ = PointerMode::kOff;
  if (suspended_ || (!events.resized && !events.continued)) return;
  int oldLines = lines_, oldColumns = columns_;
  TakeSize();
  if (lines_ != oldLines || columns_ != oldColumns) resizePending_ = true;
  Layout();
}

bool TtyTerminal::ReadAvailable(int timeoutMs, int fd) {
  pollfd fds[3] = {{tty_, POLLIN, 0}, {guard_->WakeFd(), POLLIN, 0}, {fd, POLLIN, 0}};
  if (poll(fds, fd >= 0 ? 3 : 2, timeoutMs) <= 0) return false;
  wakeReady_ = wakeReady_ || fds[1].revents != 0;
  const bool other = fd >= 0 && fds[2].revents != 0;
  if (fds[0].revents == 0) return other;
  uint8_t buffer[256];
  ssize_t got = read(tty_, buffer, sizeof buffer);
  if (got > 0) {
    uint64_t now = NowMs();
    for (ssize_t i = 0; i < got; ++i)
      decoder_.Feed(buffer[i], now);
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    TerminalGone();
  }
  return other;
}

bool TtyTerminal::InputWaiting() {
  ReadAvailable(0);
  TakeEvents();
  decoder_.Expire(NowMs());
  if (tooSmall_) {
    TakeEndRequest();
    return false;
  }
  return resizePending_ || TakeDeliverable();
}

InputEvent TtyTerminal::ReadInput() {
  return *WaitInput(-1, -1);
}

std::optional<InputEvent> TtyTerminal::TakeReady() {
  TakeEvents();
  if (tooSmall_) TakeEndRequest();
  if (endAsked_) {
    endAsked_ = false;
    InputEvent end;
    end.endAsked = true;
    return end;
  }
  if (tooSmall_) return std::nullopt;
  if (resizePending_) {
    resizePending_ = false;
    return InputEvent{};
  }
  if (TakeDeliverable()) return std::exchange(deliverable_, std::nullopt);
  return std::nullopt;
}

// The poll waits for the keys, the signals' pipe and the caller's descriptor at once, as long as
// the escape delay of a key begun and the caller's time allow.
std::optional<InputEvent> TtyTerminal::WaitInput(int fd, int timeoutMs) {
  const uint64_t start = NowMs();
  for (bool looked = false;; looked = true) {
    if (std::optional<InputEvent> event = TakeReady()) return event;
    int wait = decoder_.MsUntilExpiry(NowMs());
    if (timeoutMs >= 0) {
      const auto left = static_cast<int>(
          std::max<int64_t>(0, static_cast<int64_t>(start + static_cast<uint64_t>(timeoutMs)) -
                                   static_cast<int64_t>(NowMs())));
      if (left == 0 && looked) return std::nullopt;
      wait = wait < 0 ? left : std::min(wait, left);
    }
    AddPointerMode();
    Send();
    const bool other = ReadAvailable(wait, fd);
    decoder_.Expire(NowMs());
    if (other) return TakeReady();
  }
}

// While the terminal is too small the screen shows only the notice and keys are dropped, but
// "Q" and Esc (as Ctrl-C does on its own) end the program.
void TtyTerminal::TakeEndRequest() {
  while (TakeDeliverable()) {
    std::optional<KeyPress> key = std::exchange(deliverable_, std::nullopt)->key;
    if (key && !key->extended && (key->code == 'Q' || key->code == 'q' || key->code == 27))
      endAsked_ = true;
  }
}

// True when a key, or a click on the viewer's columns (in their coordinates) while clicks are
// wanted, is ready in deliverable_; clicks elsewhere or at other times are dropped on the way.
bool TtyTerminal::TakeDeliverable() {
  while (!deliverable_ && decoder_.HasInput()) {
    InputEvent input = decoder_.TakeInput();
    if (input.click) {
      PointerClick& click = *input.click;
      click.column -= Left();
      if (wantedPointer_ == PointerMode::kOff || click.column < 1 ||
          click.column > ShownColumns() || click.row > rows_) {
        continue;
      }
    }
    deliverable_ = input;
  }
  return deliverable_.has_value();
}

// Where the entry names mouse reports (kmous), the wheel's alternate-scroll mode (a terminal that
// does not know the mode ignores it) and, where the reader asked for them, the reports: in the
// SGR form where the terminal knows it, else in the old form, which is read then too.
void TtyTerminal::TakePointerSupport() {
  wheelScrolls_ = !caps_.kmous.empty();
  clicks_ = wheelScrolls_ && EnvironmentValue("QUIRE_MOUSE") == "on";
  decoder_.TakeLegacyMouseReports(clicks_);
}

// Told at a wait (with the screen that the wait presents, in the same write), so that a place
// that sets its mode and the next one that sets it back send nothing between them.
void TtyTerminal::AddPointerMode() {
  if (wantedPointer_ == shownPointer_ || !wheelScrolls_ || suspended_) return;
  if (wantedPointer_ == PointerMode::kWheelScrolls) {
    out_ += clicks_ ? "\x1b[?1007h\x1b[?1000h\x1b[?1006h" : "\x1b[?1007h";
  } else {
    out_ += PointerOffBytes();
  }
  shownPointer_ = wantedPointer_;
}

std::string TtyTerminal::PointerOffBytes() const {
  if (!wheelScrolls_) return {};
  return clicks_ ? "\x1b[?1006l\x1b[?1000l\x1b[?1007l" : "\x1b[?1007l";
}

void TtyTerminal::Bell() {
  const std::string_view bel = caps_.bel.empty() ? std::string_view("\a") : caps_.bel;
  WriteAll(tty_, bel.data(), bel.size());
}

uint64_t TtyTerminal::NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

void TtyTerminal::DelayMs(int ms) {
  if (ms <= 0) return;
  timespec wait{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

void TtyTerminal::Suspend() {
  if (suspended_) return;
  if (shownPointer_ != PointerMode::kOff) out_ += PointerOffBytes();
  shownPointer_ = PointerMode::kOff;
  painter_->Release(out_);
  out_ += caps_.rmcup;
  Send();
  tcsetattr(tty_, TCSADRAIN, &original_);
  suspended_ = true;
  guard_->SetSuspended(true);
  handOver_.emplace();
}

void TtyTerminal::Resume() {
  if (!suspended_) return;
  handOver_.reset();
  suspended_ = false;
  guard_->SetSuspended(false);
  int oldLines = lines_, oldColumns = columns_;
  EnterScreen();
  if (lines_ != oldLines || columns_ != oldColumns) resizePending_ = true;
}

void TtyTerminal::WriteNormalLine(std::string_view text) {
  painter_->AppendPlainText(text, out_);
  out_ += "\r\n";
  Send();
}

// The viewer's columns stand centred in a wider terminal, so the text is centred in them. The
// cursor is hidden while the text waits for its key; WaitPauseKey shows it again.
void TtyTerminal::ShowPause(int row, std::string_view text) {
  TakeSize();
  const int width = image_.columns;
  int left = std::max(0, (columns_ - width) / 2);
  int length = static_cast<int>(text.size());
  int column = left + 1 + (length >= width ? 0 : (width - length) / 2);
  out_ += caps_.civis;
  painter_->WriteText(std::min(row, lines_), column, kPauseAttribute, text, out_);
  Send();
}

// One key on the normal screen, Ctrl-C and Ctrl-Z included, a key typed ahead too: no echo, no
// line editing; the rest of a key's escape sequence is read as well, so none of it reaches the
// viewer. The answered pause is taken off its row, so that the shell's screen keeps only the
// child's output; the cursor stands at the start of that row, visible again.
void TtyTerminal::WaitPauseKey() {
  termios raw = original_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(tty_, TCSANOW, &raw);
  char buffer[64];
  while (read(tty_, buffer, 1) < 0 && errno == EINTR) {
  }
  pollfd input{tty_, POLLIN, 0};
  while (poll(&input, 1, 30) > 0 && (input.revents & POLLIN) != 0) {
    if (read(tty_, buffer, sizeof buffer) <= 0) break;
  }
  tcsetattr(tty_, TCSADRAIN, &original_);
  out_ += caps_.cr + caps_.el + caps_.cnorm;
  Send();
}

void TtyTerminal::Restore() {
  if (entered_ && !suspended_) {
    if (shownPointer_ != PointerMode::kOff) out_ += PointerOffBytes();
    painter_->Release(out_);
    out_ += caps_.rmcup;
    Send();
  }
  entered_ = false;
  handOver_.reset();
  if (tty_ >= 0) tcsetattr(tty_, TCSADRAIN, &original_);
  guard_.reset();
  if (ownTty_ && tty_ >= 0) close(tty_);
  tty_ = -1;
}

}  // namespace quire
