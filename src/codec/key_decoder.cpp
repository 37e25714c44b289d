#include "codec/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/cp437.h"

namespace quire {
namespace {

// The cursor and editing keys with their scan codes alone, with Ctrl and with Alt. Shift
// changes nothing, as on the PC's grey keys.
enum EditKey { kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel };
struct EditCodes {
  uint8_t plain, ctrl, alt;
};
constexpr std::array<EditCodes, 10> kEditCodes = {{{0x47, 0x77, 0x97},
                                                   {0x48, 0x8D, 0x98},
                                                   {0x49, 0x84, 0x99},
                                                   {0x4B, 0x73, 0x9B},
                                                   {0x4D, 0x74, 0x9D},
                                                   {0x4F, 0x75, 0x9F},
                                                   {0x50, 0x91, 0xA0},
                                                   {0x51, 0x76, 0xA1},
                                                   {0x52, 0x92, 0xA2},
                                                   {0x53, 0x93, 0xA3}}};

// Scan codes of the letters A..Z with Alt held.
constexpr std::array<uint8_t, 26> kAltLetters = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// What the n of "ESC [ n ~" names: an editing key, a function key (F1..F12), or nothing.
struct TildeKey {
  int edit = -1;
  int function = 0;
};
constexpr TildeKey TildeKeyOf(int n) {
  switch (n) {
    case 1:
    case 7:
      return {kHome, 0};
    case 2:
      return {kIns, 0};
    case 3:
      return {kDel, 0};
    case 4:
    case 8:
      return {kEnd, 0};
    case 5:
      return {kPgUp, 0};
    case 6:
      return {kPgDn, 0};
    case 23:
      return {-1, 11};
    case 24:
      return {-1, 12};
    default:
      break;
  }
  if (n >= 11 && n <= 15) return {-1, n - 10};
  if (n >= 17 && n <= 21) return {-1, n - 11};
  return {};
}

// Application keypad keys after SS3, from 'j' on.
constexpr std::string_view kKeypadChars = "*+,-./0123456789";

struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
Modifiers XtermModifiers(int parameter) {
  int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

KeyPress EditKeyPress(int key, Modifiers mods) {
  const EditCodes& codes = kEditCodes[key];
  return {mods.alt ? codes.alt : mods.ctrl ? codes.ctrl : codes.plain, true};
}

// F1..F10 at 3Bh, Shift 54h, Ctrl 5Eh, Alt 68h; F11 and F12 at 85h, Shift 87h, Ctrl 89h, Alt 8Bh.
KeyPress FunctionKeyPress(int n, Modifiers mods) {
  if (n <= 10) {
    int base = mods.alt ? 0x68 : mods.ctrl ? 0x5E : mods.shift ? 0x54 : 0x3B;
    return {static_cast<uint8_t>(base + n - 1), true};
  }
  int base = mods.alt ? 0x8B : mods.ctrl ? 0x89 : mods.shift ? 0x87 : 0x85;
  return {static_cast<uint8_t>(base + n - 11), true};
}

// The editing key of a cursor-key final byte (A B C D H F), or -1.
int CursorFinal(uint8_t final) {
  switch (final) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    default:
      return -1;
  }
}

// The numeric parameters of a sequence, split at ';' (sub-parameters after ':' dropped); an
// empty parameter is 0.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> numbers(1, 0);
  bool inSub = false;
  for (char c : params) {
    if (c == ';') {
      numbers.push_back(0);
      inSub = false;
    } else if (c == ':') {
      inSub = true;
    } else if (c >= '0' && c <= '9' && !inSub && numbers.back() < 10000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

constexpr size_t kMaxParams = 16;

}  // namespace

void KeyDecoder::Feed(uint8_t byte, uint64_t nowMs) {
  Expire(nowMs);
  lastByteMs_ = nowMs;
  switch (state_) {
    case State::kGround:
      FeedGround(byte);
      break;
    case State::kEscape:
      FeedEscape(byte);
      break;
    case State::kUtf8:
      FeedUtf8(byte);
      break;
    case State::kLegacyMouse:
      FeedLegacyMouse(byte);
      break;
    default:
      FeedSequence(byte);
      break;
  }
}

void KeyDecoder::Expire(uint64_t nowMs) {
  if (state_ == State::kGround || nowMs < lastByteMs_ + kEscapeDelayMs) return;
  if (state_ == State::kEscape) Emit({27, false});
  if (state_ == State::kSs3 && params_.empty()) Emit({kAltLetters['o' - 'a'], true});
  state_ = State::kGround;
}

int KeyDecoder::MsUntilExpiry(uint64_t nowMs) const {
  if (state_ == State::kGround) return -1;
  uint64_t due = lastByteMs_ + kEscapeDelayMs;
  return nowMs >= due ? 0 : static_cast<int>(due - nowMs);
}

InputEvent KeyDecoder::TakeInput() {
  InputEvent input = inputs_.front();
  inputs_.pop_front();
  return input;
}

void KeyDecoder::FeedGround(uint8_t byte) {
  if (byte == 27) {
    state_ = State::kEscape;
  } else if (byte == 127) {
    Emit({8, false});
  } else if (byte == 0) {
    Emit({3, true});  // Ctrl-@, as the PC gives it
  } else if (byte < 128) {
    Emit({byte, false});
  } else if (!utf8_) {
    TakeCharacter(byte);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    continuations_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    codePoint_ = byte & (byte >= 0xF0 ? 0x07 : byte >= 0xE0 ? 0x0F : 0x1F);
    state_ = State::kUtf8;
  }
}

void KeyDecoder::FeedUtf8(uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    state_ = State::kGround;
    FeedGround(byte);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--continuations_ == 0) {
    state_ = State::kGround;
    TakeCharacter(codePoint_);
  }
}

// A typed character is delivered as its code page 437 byte; one that would read as a control
// key (the glyphs of 01h..1Fh), or that the code page lacks, is dropped.
void KeyDecoder::TakeCharacter(char32_t codePoint) {
  std::optional<uint8_t> byte = Cp437FromUnicode(codePoint);
  if (byte && *byte >= 32) Emit({*byte, false});
}

void KeyDecoder::FeedEscape(uint8_t byte) {
  params_.clear();
  if (byte == '[') {
    state_ = State::kCsi;
  } else if (byte == 'O') {
    state_ = State::kSs3;
  } else if (byte == 27) {
    Emit({27, false});
  } else {
    state_ = State::kGround;
    if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z')
      Emit({kAltLetters[(byte | 0x20) - 'a'], true});
  }
}

void KeyDecoder::FeedSequence(uint8_t byte) {
  if (byte < 0x20 || byte > 0x7E) {
    // Not part of any key sequence: the sequence so far is dropped, the byte read afresh.
    state_ = State::kGround;
    FeedGround(byte);
    return;
  }
  // rxvt ends Shift forms with '$', otherwise an intermediate byte.
  bool final = byte >= 0x40 || (byte == '$' && state_ == State::kCsi && !params_.empty() &&
                                params_.find_first_not_of("0123456789") == std::string::npos);
  if (state_ == State::kDiscard) {
    if (final) state_ = State::kGround;
  } else if (state_ == State::kLinuxFunction) {
    state_ = State::kGround;
    if (byte >= 'A' && byte <= 'E') Emit(FunctionKeyPress(byte - 'A' + 1, {}));
  } else if (state_ == State::kCsi && byte == '[' && params_.empty()) {
    state_ = State::kLinuxFunction;
  } else if (state_ == State::kCsi && byte == 'M' && params_.empty() && legacyMouse_) {
    state_ = State::kLegacyMouse;
  } else if (!final) {
    params_ += static_cast<char>(byte);
    if (params_.size() > kMaxParams) state_ = State::kDiscard;
  } else {
    State was = state_;
    state_ = State::kGround;
    if (was == State::kCsi) {
      EndCsi(byte);
    } else {
      EndSs3(byte);
    }
  }
}

void KeyDecoder::EndCsi(uint8_t final) {
  if (!params_.empty() && params_[0] == '<' && (final == 'M' || final == 'm')) {
    EndMouseReport(final);
    return;
  }
  // Private markers (< = > ?) and intermediates (blank to /) begin reports, not keys.
  for (char c : params_) {
    if (c < '0' || (c > ';' && c != ':')) return;
  }
  std::vector<int> numbers = Numbers(params_);
  Modifiers mods = XtermModifiers(numbers.size() > 1 ? numbers[1] : 1);
  if (int edit = CursorFinal(final); edit >= 0) {
    Emit(EditKeyPress(edit, mods));
  } else if (final >= 'P' && final <= 'S') {
    Emit(FunctionKeyPress(final - 'P' + 1, mods));
  } else if (final == 'Z') {
    Emit({0x0F, true});
  } else if (final >= 'a' && final <= 'd') {
    Emit(EditKeyPress(CursorFinal(final - 'a' + 'A'), {true, false, false}));
  } else if (final == '~' || final == '$' || final == '^' || final == '@') {
    mods.shift = mods.shift || final == '$' || final == '@';
    mods.ctrl = mods.ctrl || final == '^' || final == '@';
    TildeKey key = TildeKeyOf(numbers[0]);
    if (key.edit >= 0) Emit(EditKeyPress(key.edit, mods));
    if (key.function > 0) Emit(FunctionKeyPress(key.function, mods));
  }
}

// Button b (bits 0-1 the button, 4 8 16 Shift Meta Ctrl, 32 motion, 64 the wheel) at column x,
// row y; M a press, m a release. Only the wheel's turns and plain presses of the first button
// count; releases, motion and the other buttons are dropped.
void KeyDecoder::EndMouseReport(uint8_t final) {
  std::vector<int> numbers = Numbers(std::string_view(params_).substr(1));
  if (numbers.size() != 3 || final != 'M') return;
  const int button = numbers[0] & ~(4 | 8 | 16);
  if (button == 64 || button == 65) {
    Emit(EditKeyPress(button == 64 ? kUp : kDown, {}));
  } else if (button == 0 && numbers[1] > 0 && numbers[2] > 0) {
    inputs_.push_back(InputEvent::OfClick({numbers[1], numbers[2]}));
  }
}

// The three bytes after ESC [ M, each its value + 32: the button as in the SGR form (3 for a
// release, which this form cannot tell from a press of another button), the column, the row.
void KeyDecoder::FeedLegacyMouse(uint8_t byte) {
  params_ += std::to_string(byte < 32 ? 0 : byte - 32);
  if (std::count(params_.begin(), params_.end(), ';') < 2) {
    params_ += ';';
    return;
  }
  state_ = State::kGround;
  params_.insert(params_.begin(), '<');
  EndMouseReport('M');
}

void KeyDecoder::EndSs3(uint8_t final) {
  std::vector<int> numbers = Numbers(params_);
  Modifiers mods = XtermModifiers(numbers.back());
  if (int edit = CursorFinal(final); edit >= 0) {
    Emit(EditKeyPress(edit, mods));
  } else if (final >= 'P' && final <= 'S') {
    Emit(FunctionKeyPress(final - 'P' + 1, mods));
  } else if (final >= 'a' && final <= 'd') {
    Emit(EditKeyPress(CursorFinal(final - 'a' + 'A'), {false, false, true}));
  } else if (final == 'M') {
    Emit({13, false});
  } else if (final == 'X') {
    Emit({'=', false});
  } else if (final >= 'j' && final <= 'y') {
    Emit({static_cast<uint8_t>(kKeypadChars[final - 'j']), false});
  }
}

}  // namespace quire
