/*
 * Runs a program on a pseudo-terminal and keeps a libvterm screen of what it writes, so that tests
 * can type keys and look at rows as a user would. Keys go the other way: a script is parsed into
 * key presses, the same libvterm instance encodes them as bytes, and these are written to the
 * master side. Output is read in Pump alone, so the screen moves on only while a wait, a typed key
 * or a click pumps it. With job control a small supervisor process stands between the session and
 * the program, and two pipes carry its stops and continues. Rows and columns count from 1 here and
 * from 0 in libvterm.
 */
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "codec/cp437.h"
#include "codec/key_decoder.h"
#include "support/memory_terminal.h"

namespace quire::e2e {
namespace {

// A write may take only part of the bytes, so the rest is tried again, as is a write that a signal
// interrupted. A result of zero counts as failure, since retrying it could loop for ever.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot write to the terminal");
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Entries are 0xRRGGBB and the index is the PC colour number, with 8 added for the bright half.
constexpr std::array<uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// ANSI numbers have red in bit 0 and blue in bit 2, PC numbers the reverse: ANSI 1 (red) becomes
// 4, and ANSI 3 becomes 6.
constexpr std::array<int, 8> kPcOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// Takes the smallest squared RGB distance, the lower number on a tie. For (255, 0, 0), entry 4 is
// 85 * 85 = 7225 away and entry 12 twice that, so the answer is 4.
int NearestPc(uint8_t red, uint8_t green, uint8_t blue) {
  int best = 0;
  long bestDistance = -1;
  for (int pc = 0; pc < 16; ++pc) {
    long dr = red - static_cast<long>(kVgaPalette[pc] >> 16);
    long dg = green - static_cast<long>((kVgaPalette[pc] >> 8) & 0xFF);
    long db = blue - static_cast<long>(kVgaPalette[pc] & 0xFF);
    long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = pc;
      bestDistance = distance;
    }
  }
  return best;
}

// The code page 437 byte of a glyph, -1 when it has none; printable ASCII is itself.
int CodePageByte(uint32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<int>(codePoint);
  std::optional<uint8_t> byte = Cp437FromUnicode(codePoint);
  return byte ? *byte : -1;
}

// Gives a PC colour number, or -1 for the terminal's default. The default is tested first because
// libvterm flags it on a colour that still carries a value of its own. Indexed colour 9 becomes
// kPcOfAnsi[1] + 8 = 12; those from 16 up go through RGB to the nearest entry. The colour is a
// copy because the conversion rewrites it in place.
int PcColour(const VTermScreen* screen, VTermColor colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
    return kPcOfAnsi[colour.indexed.idx & 7] + (colour.indexed.idx & 8);
  }
  vterm_screen_convert_color_to_rgb(screen, &colour);
  return NearestPc(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

// The terminal key and modifiers of an extended PC key; unichar for the Alt letters.
struct ExtendedKey {
  uint8_t scan;
  VTermKey key;
  // Bits of VTermModifier: 1 is Shift, 2 is Alt, 4 is Ctrl.
  int modifiers;
  // Zero means that key is sent; otherwise this character is sent and key is ignored.
  uint32_t unichar = 0;
};

VTermKey Function(int n) {
  return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n));
}

std::vector<ExtendedKey> ExtendedKeys() {
  std::vector<ExtendedKey> keys = {
      {0x47, VTERM_KEY_HOME, 0},   {0x48, VTERM_KEY_UP, 0},       {0x49, VTERM_KEY_PAGEUP, 0},
      {0x4B, VTERM_KEY_LEFT, 0},   {0x4D, VTERM_KEY_RIGHT, 0},    {0x4F, VTERM_KEY_END, 0},
      {0x50, VTERM_KEY_DOWN, 0},   {0x51, VTERM_KEY_PAGEDOWN, 0}, {0x52, VTERM_KEY_INS, 0},
      {0x53, VTERM_KEY_DEL, 0},    {0x73, VTERM_KEY_LEFT, 4},     {0x74, VTERM_KEY_RIGHT, 4},
      {0x75, VTERM_KEY_END, 4},    {0x76, VTERM_KEY_PAGEDOWN, 4}, {0x77, VTERM_KEY_HOME, 4},
      {0x84, VTERM_KEY_PAGEUP, 4}, {0x0F, VTERM_KEY_TAB, 1},      {0x85, Function(11), 0},
      {0x86, Function(12), 0}};
  // Each modifier has its own run of ten scan codes: F1 is 0x3B plain, 0x54 with Shift, 0x5E with
  // Ctrl and 0x68 with Alt. F11 and F12 lie outside these runs and stand in the list above.
  for (int n = 1; n <= 10; ++n) {
    VTermKey f = Function(n);
    keys.push_back({static_cast<uint8_t>(0x3A + n), f, 0});
    keys.push_back({static_cast<uint8_t>(0x53 + n), f, VTERM_MOD_SHIFT});
    keys.push_back({static_cast<uint8_t>(0x5D + n), f, VTERM_MOD_CTRL});
    keys.push_back({static_cast<uint8_t>(0x67 + n), f, VTERM_MOD_ALT});
  }
  // The position in the string is the offset from scan code 0x10, so the dots must stay to keep
  // the later letters in place: "A" is at 14, which gives 0x1E.
  constexpr std::string_view kLettersByScan = "QWERTYUIOP....ASDFGHJKL.....ZXCVBNM";
  for (size_t i = 0; i < kLettersByScan.size(); ++i) {
    if (kLettersByScan[i] == '.') continue;
    keys.push_back({static_cast<uint8_t>(0x10 + i), VTERM_KEY_NONE, VTERM_MOD_ALT,
                    static_cast<uint32_t>(kLettersByScan[i] - 'A' + 'a')});
  }
  return keys;
}

// The job-control shell in miniature: runs the program in its own process group in the
// foreground, reports each stop on notify and continues the program when control says so; ends
// as the program ended.
[[noreturn]] void Supervise(char** argv, int notify, int control) {
  // Once the program is in the foreground this process is in the background, where tcsetpgrp would
  // raise SIGTTOU and stop it.
  signal(SIGTTOU, SIG_IGN);
  // The program waits on this pipe until it owns the terminal; started earlier, it could touch the
  // terminal from the background and be stopped.
  int go[2];
  if (pipe(go) != 0) _exit(127);
  pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    char c;
    close(go[1]);
    if (read(go[0], &c, 1) != 1) _exit(127);
    // An ignored signal stays ignored across exec, so the program would otherwise inherit the
    // supervisor's setting.
    signal(SIGTTOU, SIG_DFL);
    execv(argv[0], argv);
    _exit(127);
  }
  // Parent and child both set the group, so it exists whichever of them runs first, before
  // tcsetpgrp names it.
  setpgid(program, program);
  tcsetpgrp(0, program);
  close(go[0]);
  if (write(go[1], "g", 1) != 1) _exit(127);
  for (;;) {
    int status = 0;
    if (waitpid(program, &status, WUNTRACED) < 0) _exit(127);
    if (WIFSTOPPED(status)) {
      // Takes the terminal back as a shell does, then blocks until a byte arrives on control.
      tcsetpgrp(0, getpgrp());
      char c = 's';
      if (write(notify, &c, 1) != 1 || read(control, &c, 1) != 1) _exit(127);
      // The terminal is handed over before SIGCONT, or the program could wake in the background
      // and stop again. The negative id continues its whole group.
      tcsetpgrp(0, program);
      kill(-program, SIGCONT);
    } else if (WIFEXITED(status)) {
      _exit(WEXITSTATUS(status));
    } else {
      // Dies of the same signal, so that whoever waits for the supervisor sees the program's own
      // way of ending.
      signal(WTERMSIG(status), SIG_DFL);
      kill(getpid(), WTERMSIG(status));
      _exit(127);
    }
  }
}

}  // namespace

// libvterm calls this with the VtScreen registered in the constructor as user; these properties
// are not part of any cell, so they are noted as they change.
struct VtScreenCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* screen = static_cast<VtScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) screen->cursorVisible_ = value->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) screen->altScreen_ = value->boolean;
    if (prop == VTERM_PROP_MOUSE) screen->mouseReports_ = value->number != VTERM_PROP_MOUSE_NONE;
    if (prop == VTERM_PROP_CURSORSHAPE) {
      screen->cursorUnderline_ = value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE;
    }
    return 1;
  }
};

VtScreen::VtScreen(int rows, int columns)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer and not a copy of the table.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = VtScreenCallbacks::SetTermProp;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // libvterm keeps no alternate buffer unless asked. The reset comes after the callbacks are set,
  // so the initial properties reach them too.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() {
  vterm_free(vt_);
}

// libvterm holds its parser state between calls, so an escape sequence or character split over two
// reads still comes out whole.
void VtScreen::Feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

void VtScreen::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
}

CellInfo VtScreen::Cell(int column, int row) const {
  VTermScreenCell cell{};
  CellInfo info;
  // A position outside the screen gives a default CellInfo.
  if (vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell) == 0) return info;
  info.codePoint = cell.chars[0] == 0 ? U' ' : cell.chars[0];
  info.ch = CodePageByte(info.codePoint);
  // libvterm marks the right column of a double-width glyph with this value, which is no character
  // and so is kept out of chars.
  info.rightHalf = cell.chars[0] == static_cast<uint32_t>(-1);
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0 && !info.rightHalf; ++i)
    info.chars += static_cast<char32_t>(cell.chars[i]);
  info.width = cell.width;
  info.fg = PcColour(screen_, cell.fg, true);
  info.bg = PcColour(screen_, cell.bg, false);
  info.bold = cell.attrs.bold;
  info.underline = cell.attrs.underline != 0;
  info.reverse = cell.attrs.reverse;
  info.blink = cell.attrs.blink;
  // Reverse video with colours given shows them exchanged: that is what the cell looks like.
  if (info.reverse && (info.fg != -1 || info.bg != -1)) {
    // Colour 7 on the default background becomes default on 7. When both are default the flag
    // stays, as exchanging -1 with -1 would lose the reversal.
    std::swap(info.fg, info.bg);
    info.reverse = false;
  }
  return info;
}

// Both ends are included and a last of 0 means the full width. The text is in code page 437, not
// UTF-8, so "é" is the byte 0x82; a glyph without such a byte reads as "?", and a cell off the
// screen as a space.
std::string VtScreen::RowText(int row, int first, int last) const {
  if (last == 0) last = columns_;
  std::string text;
  for (int column = first; column <= last; ++column) {
    // Only the glyph: the colours are not looked at, so reading a coloured screen costs no more.
    VTermScreenCell cell{};
    int ch = ' ';
    if (vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell) != 0) {
      ch = CodePageByte(cell.chars[0] == 0 ? U' ' : cell.chars[0]);
    }
    text += ch < 0 ? '?' : static_cast<char>(ch);
  }
  return text;
}

std::string VtScreen::Dump() const {
  std::string dump;
  for (int row = 1; row <= rows_; ++row)
    dump += "|" + RowText(row) + "|\n";
  return dump;
}

int VtScreen::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int VtScreen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

// The encoding follows the modes the program has set, such as application cursor keys, so the
// output must have been fed first. Reading empties libvterm's output buffer, which also holds any
// replies it queued to the program's queries.
std::string VtScreen::KeyBytes(std::string_view script) {
  for (KeyPress key : ParseKeys(script))
    PressKey(key);
  std::string bytes(vterm_output_get_buffer_current(vt_), '\0');
  bytes.resize(vterm_output_read(vt_, bytes.data(), bytes.size()));
  return bytes;
}

std::string VtScreen::KeyBytes(KeyPress key) {
  PressKey(key);
  std::string bytes(vterm_output_get_buffer_current(vt_), '\0');
  bytes.resize(vterm_output_read(vt_, bytes.data(), bytes.size()));
  return bytes;
}

// The move only sets where the button reports will point. If the program has not turned mouse
// reports on, the result is empty.
std::string VtScreen::ClickBytes(int column, int row) {
  vterm_mouse_move(vt_, row - 1, column - 1, VTERM_MOD_NONE);
  vterm_mouse_button(vt_, 1, true, VTERM_MOD_NONE);
  vterm_mouse_button(vt_, 1, false, VTERM_MOD_NONE);
  std::string bytes(vterm_output_get_buffer_current(vt_), '\0');
  bytes.resize(vterm_output_read(vt_, bytes.data(), bytes.size()));
  return bytes;
}

void VtScreen::PressKey(KeyPress key) {
  static const std::vector<ExtendedKey> extended = ExtendedKeys();
  if (key.extended) {
    auto found = std::find_if(extended.begin(), extended.end(),
                              [&](const ExtendedKey& e) { return e.scan == key.code; });
    // A key without an entry in the table throws, so a script cannot lose a key silently.
    if (found == extended.end()) throw std::invalid_argument("no terminal key for that key");
    auto mod = static_cast<VTermModifier>(found->modifiers);
    if (found->unichar != 0) {
      vterm_keyboard_unichar(vt_, found->unichar, mod);
    } else {
      vterm_keyboard_key(vt_, found->key, mod);
    }
  } else if (key.code == 13) {
    vterm_keyboard_key(vt_, VTERM_KEY_ENTER, VTERM_MOD_NONE);
  } else if (key.code == 8) {
    vterm_keyboard_key(vt_, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
  } else if (key.code == 9) {
    vterm_keyboard_key(vt_, VTERM_KEY_TAB, VTERM_MOD_NONE);
  } else if (key.code == 27) {
    vterm_keyboard_key(vt_, VTERM_KEY_ESCAPE, VTERM_MOD_NONE);
  } else if (key.code >= 1 && key.code <= 26) {
    // Code 18 becomes "r" with Ctrl.
    vterm_keyboard_unichar(vt_, 'a' + key.code - 1, VTERM_MOD_CTRL);
  } else {
    vterm_keyboard_unichar(vt_, Cp437Glyph(key.code), VTERM_MOD_NONE);
  }
}

// Runs "stty -g", which describes the terminal on its standard input, and returns its one-line
// form, fit for comparing as a string. The text is empty if stty cannot be run.
std::string SttyOf(int fd) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 0);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execlp("stty", "stty", "-g", static_cast<char*>(nullptr));
    _exit(127);
  }
  // While this copy of the write end is open the read loop would never see the end of the output.
  close(out[1]);
  std::string text;
  char buffer[512];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, n);
  close(out[0]);
  waitpid(pid, nullptr, 0);
  return text;
}

PtySession::PtySession(SessionOptions options) : screen_(options.rows, options.columns) {
  if (options.program.empty()) throw std::runtime_error("no program to run");
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  // Without this the program would hold its own master, and Hangup would not hang up the terminal.
  // The copies that dup2 makes on 0, 1 and 2 do not carry the flag.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Taken before the program starts, as the state that SttyState is compared with afterwards.
  initialStty_ = SttyOf(slave_);
  if (options.jobControl && (pipe2(notify_, O_CLOEXEC) != 0 || pipe2(control_, O_CLOEXEC) != 0)) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> args = options.args;
  args.insert(args.begin(), options.program);
  started_ = std::chrono::steady_clock::now();
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    // Only a session leader can take a controlling terminal, and without one Ctrl-C, a resize and
    // a hangup would send the program no signal.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, 0);
    dup2(slave_, 1);
    dup2(slave_, 2);
    unsetenv("NO_COLOR");
    setenv("TERM", options.term.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    // LC_ALL and LC_CTYPE would both override LANG.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    // No session writes the reader's places into the real home; a test of them turns them on
    // with a state directory of its own.
    setenv("QUIRE_STATE", "off", 1);
    // Set last, so an entry replaces a default above, and a later entry replaces an earlier one of
    // the same name. putenv keeps the pointer, and options lives until the exec.
    for (const std::string& e : options.env)
      putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    signal(SIGPIPE, SIG_DFL);
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // the signal tests end programs that would dump core
    // Does not return; child_ is then the supervisor, and the program is its child.
    if (options.jobControl) Supervise(argv.data(), notify_[1], control_[0]);
    execv(argv[0], argv.data());
    _exit(127);
  }
}

PtySession::~PtySession() {
  // A child already reaped is left alone, as its process id may belong to another process by now.
  if (!ended_ && child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  for (int fd : {master_, slave_, notify_[0], notify_[1], control_[0], control_[1]}) {
    if (fd >= 0) close(fd);
  }
}

// Takes at most one read of output, waiting up to timeoutMs for it. A timeout or an error just
// returns, and the callers keep their own deadlines.
void PtySession::Pump(int timeoutMs) {
  if (master_ < 0) {
    // After Hangup there is nothing to read; sleeping keeps the wait loops from spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return;
  }
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, timeoutMs) <= 0) return;
  char buffer[8192];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return;
  received_ += static_cast<size_t>(n);
  output_.append(buffer, static_cast<size_t>(n));
  screen_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
}

void PtySession::Send(std::string_view bytes) {
  WriteAll(master_, bytes);
}

// Writes on the program's side of the terminal, so the bytes come back through Pump as output and
// not as keys.
void PtySession::WriteBehind(std::string_view bytes) {
  WriteAll(slave_, bytes);
}

// Keys are encoded one at a time, with pending output fed in between, so each follows the latest
// modes seen.
void PtySession::Type(std::string_view script) {
  for (KeyPress key : ParseKeys(script)) {
    Send(screen_.KeyBytes(key));
    Pump(0);
    if (!key.extended && key.code == 27) {
      // Longer than the decoder waits after Esc, so that "<Esc>y" arrives as two keys and not as
      // Alt-Y.
      std::this_thread::sleep_for(std::chrono::milliseconds(KeyDecoder::kEscapeDelayMs * 3));
    }
  }
}

void PtySession::Click(int column, int row) {
  Send(screen_.ClickBytes(column, row));
  Pump(0);
}

// The quiet time counts from the call, so even an idle session takes quietMs. Any byte received
// starts it again, whether or not it changes the screen; false means output was still coming at
// timeoutMs.
bool PtySession::WaitSettled(int quietMs, int timeoutMs) {
  auto start = std::chrono::steady_clock::now();
  auto quietSince = start;
  size_t seen = received_;
  for (;;) {
    auto now = std::chrono::steady_clock::now();
    if (now - quietSince >= std::chrono::milliseconds(quietMs)) return true;
    if (now - start >= std::chrono::milliseconds(timeoutMs)) return false;
    Pump(10);
    if (received_ != seen) {
      seen = received_;
      quietSince = std::chrono::steady_clock::now();
    }
  }
}

// The condition is tested before anything is read, so it can hold at once on what an earlier step
// left on the screen.
bool PtySession::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Pump(10);
  }
  return true;
}

bool PtySession::WaitForText(int row, std::string_view text, int timeoutMs) {
  return WaitFor([&] { return RowText(row).find(text) != std::string::npos; }, timeoutMs);
}

bool PtySession::Running() {
  if (ended_) return false;
  int status = 0;
  if (waitpid(child_, &status, WNOHANG) != child_) return true;
  // The child can be reaped only once, so its status is kept and later calls answer from ended_.
  ended_ = true;
  status_.exited = WIFEXITED(status);
  status_.code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  status_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return false;
}

// Output is read while waiting, since a program blocked on a full terminal could not end.
ExitStatus PtySession::WaitExit(int timeoutMs) {
  if (!WaitFor([this] { return !Running(); }, timeoutMs)) {
    throw std::runtime_error("the program did not end\n" + screen_.Dump());
  }
  // The last output may still be unread when the program has ended; this brings it onto the
  // screen.
  WaitSettled(20, 1000);
  return status_;
}

void PtySession::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel sends SIGWINCH to the foreground group. Output not yet read is then laid out at the
  // new size.
  ioctl(master_, TIOCSWINSZ, &size);
  screen_.Resize(rows, columns);
}

void PtySession::Signal(int sig) {
  kill(child_, sig);
}

// Closing the master makes the kernel send SIGHUP to the session leader. The -1 tells Pump and the
// destructor that it is gone.
void PtySession::Hangup() {
  close(master_);
  master_ = -1;
}

// Needs jobControl, as the byte comes from the supervisor. The wait itself is in Pump, so output
// goes on being read, and it settles before returning so that the screen shows what was written
// before the stop.
bool PtySession::WaitStopped(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd fd{notify_[0], POLLIN, 0};
    if (poll(&fd, 1, 0) > 0) {
      char c;
      WaitSettled(50, 1000);
      return read(notify_[0], &c, 1) == 1;
    }
    Pump(10);
  }
  return false;
}

// Call after WaitStopped: a byte sent early stays in the pipe and would release the next stop at
// once.
void PtySession::Continue() {
  char c = 'c';
  if (write(control_[1], &c, 1) != 1) throw std::runtime_error("the supervisor is gone");
}

// Works after the program has ended too, because the session keeps its own slave descriptor open.
std::string PtySession::SttyState() const {
  return SttyOf(slave_);
}

}  // namespace quire::e2e
