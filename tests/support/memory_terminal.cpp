/*
 * Key scripts are parsed into key presses that wait in one queue with clicks and resizes, and
 * reading that queue drives a virtual clock. ParseKeys resolves a whole script before its first
 * key is queued, so a bad name throws and leaves the queue as it was. ReadInput takes the front
 * entry, and WaitInput decides whether that entry, a ready descriptor or the timeout comes first.
 * The sizes of resizes travel in a second queue that has to stay in step with the first.
 */
#include "support/memory_terminal.h"

#include <poll.h>

#include <array>
#include <cctype>
#include <algorithm>
#include <tuple>

namespace quire {
namespace {

struct NamedKey {
  std::string_view name;
  KeyPress key;
};

// The flag is true where the number is an extended scan code. F11 and F12 stand here because
// FunctionKey computes only numbers 1 to 10.
constexpr std::array<NamedKey, 25> kNamedKeys = {{
    {"Enter", {13, false}},   {"Esc", {27, false}},     {"Tab", {9, false}},
    {"BS", {8, false}},       {"Space", {' ', false}},  {"lt", {'<', false}},
    {"Up", {0x48, true}},     {"Down", {0x50, true}},   {"Left", {0x4B, true}},
    {"Right", {0x4D, true}},  {"Home", {0x47, true}},   {"End", {0x4F, true}},
    {"PgUp", {0x49, true}},   {"PgDn", {0x51, true}},   {"Ins", {0x52, true}},
    {"Del", {0x53, true}},    {"F11", {0x85, true}},    {"F12", {0x86, true}},
    {"S-Tab", {0x0F, true}},  {"C-Left", {0x73, true}}, {"C-Right", {0x74, true}},
    {"C-Home", {0x77, true}}, {"C-End", {0x75, true}},  {"C-PgUp", {0x84, true}},
    {"C-PgDn", {0x76, true}},
}};

// Scan codes of the letters A..Z with Alt held.
constexpr std::array<uint8_t, 26> kAltLetters = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Returns 0 for anything but 1 to 10, which FunctionKey takes as no match.
int FunctionNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 2) return 0;
  int n = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 10 ? n : 0;
}

int HexByte(std::string_view hex) {
  if (hex.size() != 2) return -1;
  int value = 0;
  for (char c : hex) {
    int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
            : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
            : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                        : -1;
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// Function keys with a modifier prefix: F 3Bh, S-F 54h, C-F 5Eh, A-F 68h.
std::optional<KeyPress> FunctionKey(std::string_view name) {
  struct Prefix {
    std::string_view text;
    uint8_t base;
  };
  constexpr std::array<Prefix, 4> prefixes = {
      {{"F", 0x3B}, {"S-F", 0x54}, {"C-F", 0x5E}, {"A-F", 0x68}}};
  for (const Prefix& p : prefixes) {
    // For example, "S-F3" gives 54h + 3 - 1 = 56h. "C-F" has no digits, so it falls through to the
    // control letters.
    if (name.starts_with(p.text)) {
      int n = FunctionNumber(name.substr(p.text.size()));
      if (n > 0) return KeyPress{static_cast<uint8_t>(p.base + n - 1), true};
    }
  }
  return std::nullopt;
}

KeyPress NamedKeyPress(std::string_view name) {
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) return k.key;
  }
  if (auto f = FunctionKey(name)) return *f;
  if (name.size() == 3 && (name[0] == 'C' || name[0] == 'A') && name[1] == '-' &&
      std::isalpha(static_cast<unsigned char>(name[2]))) {
    // Either case works: "C-b" and "C-B" both give letter 1, hence code 2.
    int letter = std::toupper(static_cast<unsigned char>(name[2])) - 'A';
    if (name[0] == 'C') return KeyPress{static_cast<uint8_t>(letter + 1), false};
    return KeyPress{kAltLetters[letter], true};
  }
  if (name.size() == 3 && (name[0] == 'x' || name[0] == 's')) {
    // A bad hex digit yields -1 and ends in the throw below.
    int value = HexByte(name.substr(1));
    if (value >= 0) return KeyPress{static_cast<uint8_t>(value), name[0] == 's'};
  }
  throw std::invalid_argument("unknown key name <" + std::string(name) + ">");
}

}  // namespace

std::vector<KeyPress> ParseKeys(std::string_view script) {
  std::vector<KeyPress> keys;
  size_t i = 0;
  while (i < script.size()) {
    if (script[i] == '<') {
      size_t close = script.find('>', i + 1);
      if (close == std::string_view::npos) throw std::invalid_argument("unclosed < in key script");
      keys.push_back(NamedKeyPress(script.substr(i + 1, close - i - 1)));
      i = close + 1;
    } else {
      keys.push_back(KeyPress{static_cast<uint8_t>(script[i]), false});
      ++i;
    }
  }
  return keys;
}

void MemoryTerminal::Present(const ScreenImage& image) {
  // The cells are copied first and image_.cells is set from that copy, so the kept image does not
  // depend on the caller's buffer.
  cells_.assign(image.cells.begin(), image.cells.end());
  image_ = image;
  image_.cells = cells_;
  ++presents_;
}

void MemoryTerminal::NoteScroll(int, int, int) {
  ++scrolls_;
}

InputEvent MemoryTerminal::ReadInput() {
  if (input_.empty()) throw KeysExhausted();
  // Reading early jumps the clock to the due time; max keeps it from running backwards for entries
  // due at 0.
  clock_ = std::max(clock_, input_.front().due);
  InputEvent event = input_.front().event;
  input_.pop_front();
  // A dropped click may have been the last entry; the nested call then throws KeysExhausted.
  if (event.click && pointerMode_ == PointerMode::kOff) return ReadInput();
  if (event.Resized()) {
    // The new size takes effect only when the resize is read, not when it is queued.
    std::tie(rows_, columns_) = pendingSizes_.front();
    pendingSizes_.pop_front();
  }
  return event;
}

std::optional<InputEvent> MemoryTerminal::WaitInput(int fd, int timeoutMs) {
  if (InputWaiting()) return ReadInput();
  pollfd ready{fd, POLLIN, 0};
  // The zero timeout makes this a look without waiting. It comes after due input, so a key already
  // there wins over a ready descriptor.
  if (fd >= 0 && ::poll(&ready, 1, 0) > 0) {
    ++idleWakes_;
    return std::nullopt;
  }
  const bool keyComes = !input_.empty();
  if (timeoutMs < 0) {
    if (!keyComes) throw KeysExhausted();
    return ReadInput();
  }
  const uint64_t until = clock_ + static_cast<uint64_t>(timeoutMs);
  // With the clock at 100 and a timeout of 50, a key due at 150 is read; one due at 151 leaves the
  // clock at 150 and returns nothing.
  if (keyComes && input_.front().due <= until) return ReadInput();
  clock_ = until;
  ++idleWakes_;
  return std::nullopt;
}

void MemoryTerminal::QueueKeys(std::string_view script) {
  for (KeyPress key : ParseKeys(script))
    QueueKey(key);
}

// Entries stay in queueing order and only the front is examined, so a late key holds back those
// queued behind it.
void MemoryTerminal::QueueKeysAt(uint64_t dueMs, std::string_view script) {
  for (KeyPress key : ParseKeys(script))
    input_.push_back({InputEvent::OfKey(key), dueMs});
}

void MemoryTerminal::QueueResize(int rows) {
  // The width comes from the last resize still queued, so a height change after one to 132 columns
  // keeps 132.
  QueueResize(rows, pendingSizes_.empty() ? columns_ : pendingSizes_.back().second);
}

void MemoryTerminal::QueueResize(int rows, int columns) {
  // Each empty event needs exactly one pending size, because ReadInput pops one for every event
  // that reports Resized().
  input_.push_back({InputEvent{}, 0});
  pendingSizes_.emplace_back(rows, columns);
}

}  // namespace quire
