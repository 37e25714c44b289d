// The in-memory terminal of the tests: it keeps the last presented image, takes keys from a
// scripted queue and runs a virtual clock that DelayMs advances, so no test waits or sleeps. A key
// may be due at a time of that clock: until then it is not there, and a wait for it moves the
// clock on to it; the clock may also move on by a step at every reading, as work that takes time.
#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/terminal.h"

namespace quire {

// Thrown by ReadInput when the script has no key left: a test that forgot to end its program.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the key script ran out") {}
};

// Turns a symbolic key script into key presses. Plain characters stand for themselves; names in
// angle brackets stand for other keys: <Enter> <Esc> <Tab> <BS> <Space> <lt> (a "<"),
// <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del>, <F1>..<F12>, <S-F1>..<S-F10>,
// <C-F1>..<C-F10>, <A-F1>..<A-F10>, <S-Tab>, <C-Left> <C-Right> <C-Home> <C-End> <C-PgUp> <C-PgDn>,
// <C-A>..<C-Z> (codes 1 to 26), <A-A>..<A-Z> (Alt letters by scan code), <xNN> (byte NN in hex),
// <sNN> (extended key with scan code NN in hex). Throws std::invalid_argument on an unknown name.
std::vector<KeyPress> ParseKeys(std::string_view script);

class MemoryTerminal : public Terminal {
 public:
  explicit MemoryTerminal(int rows = 25, bool colour = true, int columns = kScreenColumns)
      : rows_(rows), columns_(columns), colour_(colour) {}

  int Rows() const override { return rows_; }
  int Columns() const override { return columns_; }
  void SetLeastSize(int columns, int rows) override {
    leastColumns_ = columns;
    leastRows_ = rows;
  }
  bool HasColour() const override { return colour_; }
  void Present(const ScreenImage& image) override;
  void NoteScroll(int top, int bottom, int lines) override;
  void RepaintAll() override { ++repaints_; }
  bool InputWaiting() override {
    clock_ += tickMs_;
    return !input_.empty() && input_.front().due <= clock_;
  }
  InputEvent ReadInput() override;
  // A key that the script holds; else nothing once `fd` is readable now, or once the clock has
  // moved on by the timeout (no limit: the script has run out).
  std::optional<InputEvent> WaitInput(int fd, int timeoutMs) override;
  void SetPointerMode(PointerMode mode) override { pointerMode_ = mode; }
  void Bell() override { ++bells_; }
  uint64_t NowMs() override { return std::exchange(clock_, clock_ + tickMs_); }
  void DelayMs(int ms) override { clock_ += ms > 0 ? ms : 0; }
  void Suspend() override {
    ++suspends_;
    normalScreen_.clear();
  }
  void Resume() override { ++resumes_; }
  void WriteNormalLine(std::string_view text) override { normalScreen_.emplace_back(text); }
  void ShowPause(int row, std::string_view text) override {
    normalScreen_.push_back(std::to_string(row) + ":" + std::string(text));
  }
  void WaitPauseKey() override { ++pauseWaits_; }

  // The script: keys in order, and resizes between them.
  void QueueKeys(std::string_view script);
  void QueueKey(KeyPress key) { input_.push_back({InputEvent::OfKey(key), 0}); }
  // Keys that are there only from the clock's `dueMs` on.
  void QueueKeysAt(uint64_t dueMs, std::string_view script);
  // Every reading of the clock, and every look at the keys, moves it on by ms from now on.
  void TickEachReading(uint64_t ms) { tickMs_ = ms; }
  void QueueResize(int rows);
  void QueueResize(int rows, int columns);
  // A click, taken only while the pointer mode lets clicks arrive (dropped otherwise, as a
  // terminal that reports none would).
  void QueueClick(PointerClick click) { input_.push_back({InputEvent::OfClick(click), 0}); }
  size_t KeysLeft() const { return input_.size(); }
  // The least size the program last asked for.
  int LeastColumns() const { return leastColumns_; }
  int LeastRows() const { return leastRows_; }
  // Waits that ended without input (a descriptor ready or a timeout).
  int IdleWakes() const { return idleWakes_; }

  // What the program last presented, and counters of what it asked of the terminal.
  const std::vector<ScreenCell>& PresentedCells() const { return cells_; }
  const ScreenImage& LastImage() const { return image_; }
  int Presents() const { return presents_; }
  int Bells() const { return bells_; }
  int Suspends() const { return suspends_; }
  int Resumes() const { return resumes_; }
  int Scrolls() const { return scrolls_; }
  int Repaints() const { return repaints_; }
  PointerMode CurrentPointerMode() const { return pointerMode_; }
  // The normal screen's lines of the last hand-over; a pause message as "row:text".
  const std::vector<std::string>& NormalScreen() const { return normalScreen_; }
  int PauseWaits() const { return pauseWaits_; }

 private:
  int rows_;
  int columns_;
  bool colour_;
  int leastColumns_ = kScreenColumns, leastRows_ = 24;
  int idleWakes_ = 0;
  struct Input {
    InputEvent event;
    uint64_t due = 0;
  };
  std::deque<Input> input_;
  uint64_t tickMs_ = 0;
  std::deque<std::pair<int, int>> pendingSizes_;
  PointerMode pointerMode_ = PointerMode::kOff;
  std::vector<ScreenCell> cells_;
  ScreenImage image_;
  uint64_t clock_ = 0;
  int presents_ = 0;
  int bells_ = 0;
  int suspends_ = 0;
  int resumes_ = 0;
  int scrolls_ = 0;
  int repaints_ = 0;
  std::vector<std::string> normalScreen_;
  int pauseWaits_ = 0;
};

}  // namespace quire
