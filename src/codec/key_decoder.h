// The key decoder: turns the bytes a terminal sends for keys into the (character, extended) pairs
// of a PC keyboard. It is fed one byte at a time with the time it arrived, so telling Esc from an
// Alt or escape sequence depends only on the times passed in, never on a clock of its own.
//
// Sequences understood: ESC [ ... final (CSI, xterm modifiers as ";m"), ESC O x (SS3, with an
// optional modifier digit), ESC [ [ A..E (Linux console F1..F5), rxvt's ~ $ ^ @ endings, ESC
// letter (Alt letters), and the mouse's reports in the SGR form (ESC [ < b ; x ; y M, and the
// old ESC [ M b x y where asked for): the wheel
// as Up and Down, a press of the first button as a click at the terminal's cell. A complete
// sequence it does not know is dropped whole; a partial one is dropped when the escape delay
// passes without the rest.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "codec/key_events.h"

namespace quire {

class KeyDecoder {
 public:
  static constexpr int kEscapeDelayMs = 25;

  // utf8: bytes from 80h up are UTF-8; otherwise each is a Latin-1 character.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // Reads ESC [ M and three bytes as a mouse report in the old form (which terminals that do not
  // know the SGR form send once reports are on); otherwise that sequence is dropped as unknown.
  void TakeLegacyMouseReports(bool take) { legacyMouse_ = take; }

  void Feed(uint8_t byte, uint64_t nowMs);
  // Settles what waited longer than the escape delay: a lone Esc becomes the Esc key, an
  // unfinished sequence is dropped.
  void Expire(uint64_t nowMs);
  // Milliseconds until Expire has something to settle; -1 when nothing waits.
  int MsUntilExpiry(uint64_t nowMs) const;

  bool HasInput() const { return !inputs_.empty(); }
  // A key or a click (at the terminal's cell, 1-based).
  InputEvent TakeInput();

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kLinuxFunction, kDiscard, kUtf8, kLegacyMouse };

  void FeedGround(uint8_t byte);
  void FeedEscape(uint8_t byte);
  void FeedSequence(uint8_t byte);
  void FeedUtf8(uint8_t byte);
  void EndCsi(uint8_t final);
  void EndSs3(uint8_t final);
  void EndMouseReport(uint8_t final);
  void FeedLegacyMouse(uint8_t byte);
  void TakeCharacter(char32_t codePoint);
  void Emit(KeyPress key) { inputs_.push_back(InputEvent::OfKey(key)); }

  bool utf8_;
  bool legacyMouse_ = false;
  State state_ = State::kGround;
  uint64_t lastByteMs_ = 0;
  std::string params_;
  char32_t codePoint_ = 0;
  int continuations_ = 0;
  std::deque<InputEvent> inputs_;
};

}  // namespace quire
