/*
 * Builds the stored pieces and a title without codes side by side, from calls made in document
 * order. A blank is noted as due when met and written when something follows, which is how runs
 * collapse across calls and none stands at a piece's start. Finish trims the title and moves the
 * pieces out, so it has to be the last call that touches the pieces; Title is complete after it.
 */
#include "authoring/inline_pieces.h"

#include <algorithm>

#include "authoring/xml_tree.h"
#include "book/text_decoder.h"
#include "codec/unicode.h"

namespace quire::authoring {

namespace {

constexpr std::string_view kSoftHyphen = "\xC2\xAD";

uint8_t OffCode(uint8_t on) {
  return on == code::kBoldOn     ? code::kBoldOff
         : on == code::kItalicOn ? code::kItalicOff
                                 : code::kUnderlineOff;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool HoldsText(const std::string& piece) {
  return std::any_of(piece.begin(), piece.end(),
                     [](char c) { return !IsAttributeCode(static_cast<uint8_t>(c)); });
}

// UTF-8 as the writer should take it: composed to NFC unless it is ASCII.
std::string Composed(std::string text) {
  const bool ascii =
      std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  return ascii ? text : unicode::ComposeNfc(text);
}

}  // namespace

InlinePieces::InlinePieces(BookWriter& writer, uint8_t emphasis) : writer_(writer) {
  // Piece() takes the last element, so one must exist before Open writes its code.
  pieces_.emplace_back();
  if (emphasis != 0) Open(emphasis);
}

void InlinePieces::Text(std::string_view utf8, int line) {
  std::string run;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (IsBlank(utf8[i])) {
      blank_ = true;
    } else if (utf8.substr(i).starts_with(kSoftHyphen)) {
      // Skips the first of the hyphen's two bytes, and the loop's own step the second. blank_
      // stays as it was, so the letters on both sides join.
      ++i;
    } else {
      // A due blank is dropped at a piece's start and after a shown blank. "a" followed by " \n b"
      // in the next call stores "a b".
      if (blank_ && ((visible_ && !endsInBlank_) || !run.empty())) run.push_back(' ');
      blank_ = false;
      run.push_back(utf8[i]);
    }
  }
  if (!run.empty()) Shown(writer_.Bytes(Composed(std::move(run)), line, 1));
}

void InlinePieces::Bracketed(std::string_view utf8, int line) {
  DueBlank();
  std::string text;
  AppendCollapsed(text, utf8);
  Shown("[" + writer_.Bytes(Composed(std::move(text)), line, 1) + "]");
}

void InlinePieces::Target(std::string_view utf8, int line) {
  // Does not settle a due blank: that one comes after the bracket, before the next text.
  Piece() += " [" + writer_.Bytes(Composed(std::string(utf8)), line, 1) + "]";
  visible_ = true;
  endsInBlank_ = false;
}

void InlinePieces::Shown(const std::string& bytes) {
  if (bytes.empty()) return;
  Piece() += bytes;
  title_ += bytes;
  visible_ = true;
  endsInBlank_ = bytes.back() == ' ';
}

void InlinePieces::DueBlank() {
  if (!blank_) return;
  blank_ = false;
  if (visible_ && !endsInBlank_) Shown(" ");
}

void InlinePieces::Open(uint8_t on) {
  // The due blank goes in front of the code, so it stays outside the emphasis.
  DueBlank();
  open_.push_back(on);
  Piece().push_back(static_cast<char>(on));
}

void InlinePieces::Close() {
  if (open_.empty()) return;
  Piece().push_back(static_cast<char>(OffCode(open_.back())));
  open_.pop_back();
  // Bold closed inside italic writes bold off, then italic on again.
  if (!open_.empty()) Piece().push_back(static_cast<char>(open_.back()));
}

// Emphasis lasts to the end of a line at most: it is closed before the break and opened again.
void InlinePieces::Break() {
  if (!open_.empty()) Piece().push_back(static_cast<char>(OffCode(open_.back())));
  pieces_.emplace_back();
  if (!open_.empty()) Piece().push_back(static_cast<char>(open_.back()));
  // The title runs on as one line, so a break becomes a blank there.
  if (!title_.empty() && title_.back() != ' ') title_.push_back(' ');
  blank_ = false;
  visible_ = false;
  endsInBlank_ = false;
}

void InlinePieces::EndLine() {
  if (visible_) Break();
}

InlinePieces::Place InlinePieces::Start() {
  DueBlank();
  // Offsets are taken after the due blank, so that a bracket put in here stands behind it.
  return {pieces_.size() - 1, Piece().size(), title_.size()};
}

std::string InlinePieces::Since(const Place& place) const {
  return title_.substr(std::min(place.shown, title_.size()));
}

void InlinePieces::Enclose(const Place& place) {
  // After a break the place lies in an earlier piece, and nothing is enclosed.
  if (place.piece + 1 != pieces_.size() || place.at > Piece().size()) return;
  Piece().insert(place.at, 1, '[');
  Piece().push_back(']');
  title_.insert(std::min(place.shown, title_.size()), 1, '[');
  title_.push_back(']');
}

std::vector<std::string> InlinePieces::Finish() {
  // One off code is enough: the codes further out were replaced when the innermost was opened.
  if (!open_.empty()) Piece().push_back(static_cast<char>(OffCode(open_.back())));
  open_.clear();
  // A piece of codes alone counts as empty. Empty pieces between others stay, as blank lines that
  // breaks made; content without text gives no pieces at all.
  while (!pieces_.empty() && !HoldsText(pieces_.back()))
    pieces_.pop_back();
  const auto first = std::find_if(pieces_.begin(), pieces_.end(), HoldsText);
  pieces_.erase(pieces_.begin(), first);
  while (!title_.empty() && title_.back() == ' ')
    title_.pop_back();
  return std::move(pieces_);
}

}  // namespace quire::authoring
