// The cursor moves and attribute changes of ScreenPainter: the cheapest way to the next cell to
// draw (of the moves the terminal's entry offers, a row's wrap, cells written again), and the
// shortest change of attributes.
#include <algorithm>
#include <cstdlib>

#include "terminal/screen_painter.h"

namespace quire {

std::string ScreenPainter::Repeated(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += text;
  return out;
}

// The moves and erases of one count are asked for again and again while a screen is compared:
// each is worked out once. The tables grow at their end only, which leaves every string made
// before in place: a move found stays valid while it is compared with others.
const std::string& ScreenPainter::Parameter(Counted which, int count) {
  std::deque<std::optional<std::string>>& made = counted_[which];
  if (count < 0) count = 0;
  if (static_cast<size_t>(count) >= made.size()) made.resize(static_cast<size_t>(count) + 1);
  if (!made[count]) {
    const std::string* capabilities[] = {&caps_.ech, &caps_.cub, &caps_.cuf,  &caps_.hpa,
                                         &caps_.cud, &caps_.cuu, &caps_.cub1, &caps_.lf};
    made[count] = which == kCub1s || which == kLfs ? Repeated(*capabilities[which], count)
                                                   : WithParameters(*capabilities[which], count);
  }
  return *made[count];
}

// Brings the cursor to a cell that a glyph is drawn in next: by the wrap of the row above, by
// writing again the unchanged cells before it, or by the cheapest move.
void ScreenPainter::ReachCell(int row, int column, std::span<const ScreenCell> cells,
                              std::string& out) {
  if (WrapTo(row, column) || RewriteGap(row, column, cells, out) ||
      RewriteFromRowStart(row, column, cells, out)) {
    return;
  }
  MoveTo(row, area_.left + column, out);
}

// After the last column of a row the next glyph goes to the start of the row below, where the
// terminal wraps without scrolling.
bool ScreenPainter::WrapTo(int row, int column) {
  if (!wrapPending_ || !caps_.am || column != 0 || area_.left != 0 || row != line_ + 1 ||
      line_ == regionBottom_ || row >= area_.lines) {
    return false;
  }
  line_ = row;
  column_ = 0;
  wrapPending_ = false;
  return true;
}

// Whether the cells from..to of a row, unchanged, can be written again as they are in the
// current attributes; their bytes in `bytes`.
bool ScreenPainter::GapDrawable(int row, int from, int to, std::span<const ScreenCell> cells,
                                size_t& bytes) const {
  bytes = 0;
  for (int c = from; c < to; ++c) {
    const Glyph& glyph = glyphs_[cells[c].ch];
    const Style& style = styles_[cells[c].attr];
    const uint64_t shown = grid_[static_cast<size_t>(row) * area_.width + c];
    if (shown != Packed(cells[c]) || !penKnown_ || !style.Draws(pen_) || glyph.acs != acs_ ||
        hidden_[cells[c].attr] || (pairs_ && !cells[c].Plain())) {
      return false;
    }
    bytes += glyph.length;
  }
  return true;
}

// With the cursor on this row before `to`, the unchanged cells in between may be written again
// in the current attributes where that is shorter than moving over them.
bool ScreenPainter::RewriteGap(int row, int to, std::span<const ScreenCell> cells,
                               std::string& out) {
  // A move costs a few bytes, cup at most about eight: longer gaps are never worth writing.
  constexpr int kLongestGap = 8;
  constexpr size_t kShortestMove = 3;  // a move forward: "\x1b[C"
  const int from = column_ - area_.left;
  size_t bytes = 0;
  if (line_ != row || from < 0 || from >= to || to - from > kLongestGap || wrapPending_ ||
      !GapDrawable(row, from, to, cells, bytes)) {
    return false;
  }
  if (bytes >= kShortestMove) {
    const std::string* move = HorizontalMove(column_, area_.left + to);
    if (move != nullptr && bytes >= move->size()) return false;
  }
  for (int c = from; c < to; ++c)
    out.append(glyphs_[cells[c].ch].bytes, glyphs_[cells[c].ch].length);
  column_ = area_.left + to;
  return true;
}

// From another row, the move to the row's start and the unchanged cells up to `to` written
// again may be shorter than the move to `to` (an indented line: a return, a line feed and two
// blanks).
bool ScreenPainter::RewriteFromRowStart(int row, int to, std::span<const ScreenCell> cells,
                                        std::string& out) {
  constexpr int kLongestGap = 4;  // the moves to the start of a row and into it differ by less
  size_t bytes = 0;
  if (line_ == row || to == 0 || to > kLongestGap || !GapDrawable(row, 0, to, cells, bytes) ||
      BestMove(row, area_.left).size + bytes >= BestMove(row, area_.left + to).size) {
    return false;
  }
  MoveTo(row, area_.left, out);
  for (int c = 0; c < to; ++c)
    out.append(glyphs_[cells[c].ch].bytes, glyphs_[cells[c].ch].length);
  column_ = area_.left + to;
  return true;
}

void ScreenPainter::MoveTo(int line, int column, std::string& out) {
  if (line == line_ && column == column_ && !wrapPending_) return;
  const Move move = BestMove(line, column);
  for (const std::string* part : move.parts) {
    if (part != nullptr) out += *part;
  }
  line_ = line;
  column_ = column;
  wrapPending_ = false;
}

// The shortest of the moves from the cursor to a cell of the terminal.
ScreenPainter::Move ScreenPainter::BestMove(int line, int column) {
  if (line == line_ && column == column_ && !wrapPending_)
    return Move(std::array<const std::string*, 3>{});
  Move best;
  auto consider = [&best](const Move& move) {
    if (move.size < best.size) best = move;
  };
  if (line == 0 && column == 0 && !caps_.home.empty()) consider(Move{{&caps_.home}});
  if (line_ != kUnknown) {
    const std::string* vertical = VerticalMove(line_, line);
    if (vertical != nullptr && !wrapPending_) {
      if (const std::string* horizontal = HorizontalMove(column_, column))
        consider(Move{{vertical, horizontal}});
    }
    if (vertical != nullptr && !caps_.cr.empty()) {
      if (const std::string* fromStart = HorizontalMove(0, column))
        consider(Move{{&caps_.cr, vertical, fromStart}});
    }
  }
  // Addressing costs four bytes at the least: a move that short needs no comparison with it.
  constexpr size_t kShortestAddress = 4;
  if (best.size > kShortestAddress) consider(Move{{&Address(line, column)}});
  return best;
}

// The cup string of a cell. Where the entry's is the standard one it is made here, without
// the parameters that are the defaults (the first column; both at home).
const std::string& ScreenPainter::Address(int line, int column) {
  if (!standardCup_) return address_ = WithParameters(caps_.cup, line, column);
  address_ = "\x1b[";
  if (line > 0 || column > 0) address_ += std::to_string(line + 1);
  if (column > 0) address_ += ";" + std::to_string(column + 1);
  address_ += 'H';
  return address_;
}

const std::string* ScreenPainter::HorizontalMove(int from, int to) {
  if (from == to) return &kStay;
  const std::string* best = nullptr;
  auto consider = [&best](const std::string& move) {
    if (!move.empty() && (best == nullptr || move.size() < best->size())) best = &move;
  };
  if (to < from) {
    if (from - to <= 4) consider(Parameter(kCub1s, from - to));
    consider(Parameter(kCub, from - to));
  } else {
    if (to - from == 1) consider(caps_.cuf1);
    consider(Parameter(kCuf, to - from));
  }
  consider(Parameter(kHpa, to));
  return best;
}

// Relative moves stop at a margin of the scroll region, and a line feed there scrolls: neither
// is used across one.
const std::string* ScreenPainter::VerticalMove(int from, int to) {
  if (from == to) return &kStay;
  const std::string* best = nullptr;
  auto consider = [&best](const std::string& move) {
    if (!move.empty() && (best == nullptr || move.size() < best->size())) best = &move;
  };
  if (to > from) {
    if (from <= regionBottom_ && to > regionBottom_) return nullptr;
    if (to - from <= 3 && to <= regionBottom_) consider(Parameter(kLfs, to - from));
    consider(Parameter(kCud, to - from));
  } else {
    if (from >= regionTop_ && to < regionTop_) return nullptr;
    if (from - to == 1) consider(caps_.cuu1);
    consider(Parameter(kCuu, from - to));
  }
  return best;
}

void ScreenPainter::SetPen(const Pen& pen, bool acs, std::string& out) {
  penAttr_ = -1;
  if (!penKnown_ || pen_ != pen) {
    if (caps_.sgrParameters) {
      out += SgrFor(pen);
    } else {
      SetModesApart(pen, out);
    }
    pen_ = pen;
    penKnown_ = true;
  }
  if (acs != acs_) {
    out += acs ? caps_.smacs : caps_.rmacs;
    acs_ = acs;
  }
}

// The bytes SetPen sends for this pen, leaving the character set aside; for terminals whose
// strings are plain SGR, the only ones where a look has two forms to choose from.
int ScreenPainter::ChangeCost(const Pen& pen) const {
  return penKnown_ && pen == pen_ ? 0 : static_cast<int>(SgrFor(pen).size());
}

// One SGR sequence from a pen (`fromKnown`: the terminal's attributes are that pen) with only
// what changes; a mode that has no code of its own to turn it off starts it from plain (0).
std::string ScreenPainter::SgrBetween(const Pen& from, bool fromKnown, const Pen& to) const {
  // Bold, underline, reverse and blink in their ECMA-48 form also have one to turn each off.
  static constexpr std::array<const char*, 4> kOn = {"1", "4", "7", "5"};
  static constexpr std::array<const char*, 4> kOff = {"22", "24", "27", "25"};
  bool reset = !fromKnown;
  for (size_t i = 0; i < to.modes.size(); ++i) {
    reset = reset || (from.modes[i] && !to.modes[i] && caps_.modeParameters[i] != kOn[i]);
  }
  std::string parameters;
  auto add = [&parameters](const std::string& more) {
    if (more.empty()) return;
    if (!parameters.empty()) parameters += ';';
    parameters += more;
  };
  if (reset) add("0");
  for (size_t i = 0; i < to.modes.size(); ++i) {
    if (to.modes[i] && (reset || !from.modes[i])) add(caps_.modeParameters[i]);
    if (!to.modes[i] && !reset && from.modes[i]) add(kOff[i]);
  }
  if (to.fg >= 0 && (reset || to.fg != from.fg)) add(caps_.foreground[to.fg]);
  if (to.fg < 0 && !reset && from.fg >= 0) add("39");
  if (to.bg >= 0 && (reset || to.bg != from.bg)) add(caps_.background[to.bg]);
  if (to.bg < 0 && !reset && from.bg >= 0) add("49");
  return parameters.empty() ? std::string() : "\x1b[" + parameters + "m";
}

// The terminal's own strings, one after another, for terminals whose strings are not plain SGR.
void ScreenPainter::SetModesApart(const Pen& pen, std::string& out) {
  bool reset = !penKnown_ || (pen.fg < 0 && pen_.fg >= 0) || (pen.bg < 0 && pen_.bg >= 0);
  for (size_t i = 0; i < pen.modes.size(); ++i)
    reset = reset || (pen_.modes[i] && !pen.modes[i]);
  if (reset) {
    out += caps_.sgr0;
    if (!caps_.rmacs.empty() && caps_.sgr0.find(caps_.rmacs) != std::string::npos) acs_ = false;
    pen_ = Pen{};
  }
  const std::string* modes[] = {&caps_.bold, &caps_.smul, &caps_.rev, &caps_.blink};
  for (size_t i = 0; i < pen.modes.size(); ++i) {
    if (pen.modes[i] && !pen_.modes[i]) out += *modes[i];
  }
  if (pen.fg >= 0 && pen.fg != pen_.fg) out += WithParameters(caps_.setaf, pen.fg);
  if (pen.bg >= 0 && pen.bg != pen_.bg) out += WithParameters(caps_.setab, pen.bg);
}

// The PC's cursor is a blinking underline (DECSCUSR 3) where the terminal can shape it.
void ScreenPainter::ShowCursor(bool shown, std::string& out) {
  if (cursorShown_ == (shown ? 1 : 0)) return;
  out += shown ? caps_.cnorm + WithParameters(caps_.ss, 3) : caps_.civis;
  cursorShown_ = shown ? 1 : 0;
}

}  // namespace quire
