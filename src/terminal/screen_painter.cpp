#include "terminal/screen_painter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "codec/cp437.h"

namespace quire {
ScreenPainter::ScreenPainter(const TerminalCapabilities& caps, bool utf8, ColourDepth depth)
    : caps_(caps), utf8_(utf8), depth_(depth), standardCup_(caps.cup == "\x1b[%i%p1%d;%p2%dH") {
  MakeGlyphs();
}

void ScreenPainter::MakeGlyphs() {
  for (int b = 0; b < 256; ++b) {
    Glyph& glyph = glyphs_[b];
    std::string bytes;
    if (utf8_) {
      AppendUtf8(bytes, Cp437Glyph(static_cast<uint8_t>(b)));
    } else {
      NarrowGlyph narrow = Cp437Narrow(static_cast<uint8_t>(b));
      char shown = narrow.acs != 0 ? caps_.acs[static_cast<unsigned char>(narrow.acs)] : 0;
      glyph.acs = shown != 0;
      bytes.assign(1, glyph.acs ? shown : narrow.ascii);
    }
    glyph.length = static_cast<uint8_t>(bytes.copy(glyph.bytes, sizeof glyph.bytes));
  }
}

void ScreenPainter::MakeStyles(bool blink) {
  for (int attr = 0; attr < 256; ++attr) {
    CellLook look = LookOf(static_cast<uint8_t>(attr), blink, depth_);
    Style& style = styles_[attr];
    style.pen = Pen{look.fg, look.bg, {look.bold, look.underline, look.reverse, look.blink}};
    style.exchanged.reset();
    // Only colours are exchanged: a terminal may brighten a bold or blinking look's colours
    // before it exchanges them.
    const bool modes = look.bold || look.underline || look.reverse || look.blink;
    if (caps_.sgrParameters && !caps_.modeParameters[2].empty() && !modes && look.fg >= 0 &&
        look.bg >= 0) {
      style.exchanged = Pen{look.bg, look.fg, style.pen.modes};
      style.exchanged->modes[2] = true;
    }
    hidden_[attr] = look.hidden;
    // Without bce only the terminal's own background is erased to.
    erasable_[attr] = (caps_.bce || style.pen.bg < 0) && !style.pen.modes[1] &&
                      !style.pen.modes[2] && !style.pen.modes[3];
  }
  stylesBlink_ = blink;
  stylesMade_ = true;
  penAttr_ = -1;
}

void ScreenPainter::Clear(const PaintArea& area, std::string& out) {
  area_ = area;
  grid_.assign(static_cast<size_t>(area.width) * area.rows, kUnknownCell);
  gridPlain_ = true;
  rowBytes_.resize(static_cast<size_t>(area.width) * sizeof(Glyph::bytes));
  out += caps_.sgr0;
  pen_ = Pen{};
  penKnown_ = true;
  penAttr_ = -1;
  if (acs_) out += caps_.rmacs;
  acs_ = false;
  if (!caps_.csr.empty()) out += Region(0, area.lines - 1);
  regionTop_ = 0;
  regionBottom_ = area.lines - 1;
  line_ = column_ = kUnknown;
  wrapPending_ = false;
  clearPending_ = true;
}

// The screen is cleared when the first image comes, in the background of its commonest blank
// where clearing gives every cell that look: those cells are then drawn already.
void ScreenPainter::ClearScreen(const ScreenImage* image, std::string& out) {
  clearPending_ = false;
  const bool noMargins = area_.left == 0 && area_.columns == area_.width;
  const size_t cells =
      image != nullptr && noMargins ? std::min(grid_.size(), image->cells.size()) : 0;
  const int commonest =
      CommonestBlank(image != nullptr ? image->cells.first(cells) : std::span<const ScreenCell>());
  const bool filled = commonest >= 0 && !caps_.clear.empty();
  const auto attr = static_cast<uint8_t>(commonest);
  SetPen(filled ? styles_[attr].pen : Pen{}, false, out);
  out += caps_.clear;
  line_ = column_ = caps_.clear.empty() ? kUnknown : 0;
  if (filled) std::fill(grid_.begin(), grid_.end(), Packed(ScreenCell{' ', attr}));
}

void ScreenPainter::WriteNotice(std::string_view text, std::string& out) {
  ClearScreen(nullptr, out);
  AppendPlainText(text, out);
  line_ = column_ = kUnknown;
}

void ScreenPainter::Paint(const ScreenImage& image, std::string& out) {
  if (image.columns != area_.width || area_.width < 1) return;
  if (!stylesMade_ || image.blink != stylesBlink_) {
    MakeStyles(image.blink);
    std::fill(grid_.begin(), grid_.end(), kUnknownCell);
  }
  TakeClusters(image);
  pairs_ = utf8_ && !(image.plain && gridPlain_);
  if (clearPending_) ClearScreen(&image, out);
  ScrollToMatch(image, out);
  const int rows =
      std::min({image.rows, area_.rows, static_cast<int>(image.cells.size() / area_.width)});
  for (int row = 0; row < rows; ++row)
    PaintRow(row, image.cells.subspan(static_cast<size_t>(row) * area_.width, area_.width), out);
  // Every row painted holds the image's cells now.
  if (rows == area_.rows && image.plain) gridPlain_ = true;
  bool visible = image.cursorVisible && image.cursorColumn >= 1 &&
                 image.cursorColumn <= area_.width && image.cursorRow >= 1 &&
                 image.cursorRow <= rows;
  if (visible) MoveTo(image.cursorRow - 1, area_.left + image.cursorColumn - 1, out);
  ShowCursor(visible, out);
}

// Rows the terminal shows already, higher or lower, are moved with its own scrolling; the rows
// it opens take the image's commonest blank where scrolling fills them so.
void ScreenPainter::ScrollToMatch(const ScreenImage& image, std::string& out) {
  constexpr int kWorthScrolling = 40;  // cells of text: about the cost of the scroll itself
  const int rows = std::min(image.rows, area_.rows);
  if (rows < 3 || image.cells.size() < grid_.size()) return;
  int changedRows = 0;
  for (int row = 0; row < rows; ++row) {
    if (!Shows(row, image.cells.subspan(static_cast<size_t>(row) * area_.width, area_.width)))
      ++changedRows;
  }
  if (changedRows < 3) return;  // a line or two: drawn where they are
  std::optional<ScrollMatch> match =
      scrollFinder_.Find(grid_, image.cells, area_.width, rows, kWorthScrolling);
  if (!match) return;
  const int opened = match->by > 0 ? match->bottom - match->by + 1 : match->top;
  const auto openedCells =
      image.cells.subspan(static_cast<size_t>(opened) * area_.width,
                          static_cast<size_t>(std::abs(match->by)) * area_.width);
  Scroll(match->top + 1, match->bottom + 1, match->by, out, CommonestBlank(openedCells));
}

// The attribute of the commonest erasable blank (a space) among the cells; -1 where none is.
int ScreenPainter::CommonestBlank(std::span<const ScreenCell> cells) const {
  std::array<int, 256> blanks{};
  // Counted run by run: most blanks have the attribute of the one before.
  int runAttr = -1, run = 0;
  for (const ScreenCell cell : cells) {
    if (cell.ch != ' ') continue;
    if (cell.attr != runAttr) {
      if (runAttr >= 0) blanks[runAttr] += run;
      runAttr = cell.attr;
      run = 0;
    }
    ++run;
  }
  if (runAttr >= 0) blanks[runAttr] += run;
  int commonest = -1, most = 0;
  for (int attr = 0; attr < 256; ++attr) {
    if (blanks[attr] > most && erasable_[attr]) {
      commonest = attr;
      most = blanks[attr];
    }
  }
  return commonest;
}

bool ScreenPainter::Shows(int row, std::span<const ScreenCell> cells) const {
  // The grid holds each cell's bytes as they are: a row is compared as one block.
  return std::memcmp(cells.data(), &grid_[static_cast<size_t>(row) * area_.width],
                     cells.size_bytes()) == 0;
}

// The grid's cluster glyphs stand for the clusters of the images painted before: where the
// image numbers them afresh (another table, or the same one compacted) they are not known.
void ScreenPainter::TakeClusters(const ScreenImage& image) {
  const uint32_t generation = image.clusters ? image.clusters->Generation() : 0;
  if (image.clusters == clusters_ && generation == clusterGeneration_) return;
  for (uint64_t& shown : grid_) {
    if (shown != kUnknownCell && (std::bit_cast<ScreenCell>(shown).glyph & kClusterGlyph) != 0)
      shown = kUnknownCell;
  }
  clusters_ = image.clusters;
  clusterGeneration_ = generation;
}

// A run starts at the lead of the half it would start at, or further left where that is such a
// half too; the cells it goes back over are drawn again. The one it would have started at stops
// counting as a right half shown, so that the run does not go back again; as a lead shown it
// still tells of its half, which drawing the run up to it cuts.
int ScreenPainter::RunStart(int row, int column, std::span<const ScreenCell> cells) {
  int start = column;
  while (StartsBehind(row, start, cells))
    --start;
  if (start == column) return column;
  if (ShownWidth(Shown(row, column)) == 0) Shown(row, column) = kUnknownCell;
  std::fill(&Shown(row, start), &Shown(row, column), kUnknownCell);
  return start;
}

void ScreenPainter::PaintRow(int row, std::span<const ScreenCell> cells, std::string& out) {
  if (Shows(row, cells)) return;
  for (int column = 0; column < area_.width;) {
    if (Shown(row, column) == Packed(cells[column])) {
      ++column;
      continue;
    }
    column = RunStart(row, column, cells);
    if (EraseRun(row, column, cells, out)) {
      while (column < area_.width && Shown(row, column) == Packed(cells[column]))
        ++column;
      continue;
    }
    ReachCell(row, column, cells, out);
    // The changed cells that follow go out as they are, up to a blank that might start a run
    // worth erasing.
    do {
      column = DrawSameLook(row, DrawCell(row, column, cells, out), cells, out);
    } while (column < area_.width && Shown(row, column) != Packed(cells[column]) &&
             !MayStartErase(column, cells) && !wrapPending_ && line_ == row);
  }
}

// After DrawCell, the changed cells that follow in the look just set, written straight out: up
// to the terminal's last column (DrawCell minds its wrap), a blank that might start an erase, a
// glyph of the other character set or, in UTF-8, a cell with a glyph of its own or one over half
// of a wide character shown. Returns the column after them.
int ScreenPainter::DrawSameLook(int row, int column, std::span<const ScreenCell> cells,
                                std::string& out) {
  if (wrapPending_ || line_ != row) return column;
  const int end = std::min(area_.width, area_.columns - 1 - area_.left);
  char* const bytes = rowBytes_.data();
  const bool pairs = pairs_;
  size_t used = 0;
  int c = column;
  for (; c < end; ++c) {
    const ScreenCell& cell = cells[c];
    const uint64_t shown = Shown(row, c);
    if (cell.attr != penAttr_ || shown == Packed(cell)) break;
    // Half of a wide character shown, or a cell of its own: DrawCell minds the halves.
    if (pairs && ((ShownWidth(shown) & ~2) == 0 || !cell.Plain())) break;
    const Glyph& glyph = hidden_[cell.attr] ? glyphs_[' '] : glyphs_[cell.ch];
    if (glyph.acs != acs_ || MayStartErase(c, cells)) break;
    std::copy_n(glyph.bytes, sizeof glyph.bytes, bytes + used);
    used += glyph.length;
    Shown(row, c) = Packed(cell);
  }
  out.append(bytes, used);
  if (c > column) column_ = area_.left + c;
  return c;
}

// Whether the cell at `column` begins as many blanks of one erasable look as an erase needs.
bool ScreenPainter::MayStartErase(int column, std::span<const ScreenCell> cells) const {
  if (column + kShortestErase > area_.width || !Erasable(cells[column])) return false;
  for (int c = column + 1; c < column + kShortestErase; ++c) {
    if (cells[c] != cells[column]) return false;
  }
  return true;
}

// Blanks from `column` on of one erasable look, as many as follow; where nothing after them
// that the terminal already shows rightly would be lost, they are erased to the line's end.
ScreenPainter::Erase ScreenPainter::PlanErase(int row, int column,
                                              std::span<const ScreenCell> cells) {
  constexpr int kMoveAfter = 4;  // about what a move past the erased cells costs
  Erase plan;
  if (!MayStartErase(column, cells)) return plan;
  const uint64_t blank = Packed(cells[column]);
  int end = column + kShortestErase;
  while (end < area_.width && Packed(cells[end]) == blank)
    ++end;
  const int count = end - column;
  bool toLineEnd = area_.left + area_.width == area_.columns && !caps_.el.empty();
  bool drawnAfterEl = false, drawnAfterEch = false;
  for (int c = end; c < area_.width; ++c) {
    const bool shown = Shown(row, c) == Packed(cells[c]);
    drawnAfterEch = drawnAfterEch || !shown;
    if (Packed(cells[c]) == blank) continue;
    toLineEnd = toLineEnd && !shown;
    drawnAfterEl = true;
  }
  const std::string& ech = Parameter(kEch, count);
  const int echCost =
      ech.empty() ? count : static_cast<int>(ech.size()) + (drawnAfterEch ? kMoveAfter : 0);
  const int elCost = static_cast<int>(caps_.el.size()) + (drawnAfterEl ? kMoveAfter : 0);
  if (toLineEnd && elCost <= echCost) {
    plan = Erase{count - elCost, caps_.el, area_.width};
  } else if (!ech.empty()) {
    plan = Erase{count - echCost, ech, end};
  }
  return plan;
}

// Erases the run of blanks at `column` where that saves more than the change to the pen that
// erases costs beyond the one that would draw them.
bool ScreenPainter::EraseRun(int row, int column, std::span<const ScreenCell> cells,
                             std::string& out) {
  const Erase plan = PlanErase(row, column, cells);
  if (plan.gain <= 0) return false;
  const Style& style = styles_[cells[column].attr];
  if (style.exchanged) {
    const int erasing = ChangeCost(style.pen);
    if (plan.gain <= erasing - std::min(erasing, ChangeCost(*style.exchanged))) return false;
  }
  MoveTo(row, area_.left + column, out);
  SetPen(style.pen, acs_, out);
  out += plan.bytes;
  const uint64_t shownLast = Shown(row, plan.end - 1);
  for (int c = column; c < plan.end; ++c)
    Shown(row, c) = Packed(cells[column]);
  ForgetCutHalf(row, plan.end - 1, shownLast);
  return true;
}

// What erasing saves at the runs worth erasing further on in the row, up to the first cell to
// draw in another look than the cell at `column`; 0 when there are none.
int ScreenPainter::ErasedLater(int row, int column, std::span<const ScreenCell> cells) {
  const uint8_t attr = cells[column].attr;
  int gain = 0;
  for (int c = column + 1; c < area_.width;) {
    if (Shown(row, c) == Packed(cells[c])) {
      ++c;
      continue;
    }
    if (cells[c].attr != attr) break;
    const Erase plan = PlanErase(row, c, cells);
    if (plan.gain <= 0) {
      ++c;
      continue;
    }
    gain += plan.gain;
    c = plan.end;
  }
  return gain;
}

// Of the two forms of a look the one that costs less to change to, counting the runs of its
// blanks further on that the erasable form would erase.
const ScreenPainter::Pen& ScreenPainter::DrawingPen(int row, int column,
                                                    std::span<const ScreenCell> cells) {
  const Style& style = styles_[cells[column].attr];
  if (!style.exchanged) return style.pen;
  const int plain = ChangeCost(style.pen), exchanged = ChangeCost(*style.exchanged);
  if (exchanged >= plain) return style.pen;
  if (!erasable_[cells[column].attr]) return *style.exchanged;
  const int gain = ErasedLater(row, column, cells);
  if (gain <= 0) return *style.exchanged;
  const int later = static_cast<int>(SgrBetween(*style.exchanged, true, style.pen).size());
  return plain - gain < exchanged - std::max(0, gain - later) ? style.pen : *style.exchanged;
}

// Draws the character at `column`, a wide one with its right half; returns the column after it.
int ScreenPainter::DrawCell(int row, int column, std::span<const ScreenCell> cells,
                            std::string& out) {
  const ScreenCell cell = cells[column];
  const int columns = DrawnWide(cells, column) ? 2 : 1;
  if (pairs_) TakeDrawn(row, column, column + columns - 1, cells);
  Shown(row, column) = Packed(cell);
  const bool hidden = hidden_[cell.attr];
  const Glyph& glyph = hidden ? glyphs_[' '] : glyphs_[cell.ch];
  const int terminalColumn = area_.left + column;
  const bool lastCell = row == area_.lines - 1 && terminalColumn + columns == area_.columns;
  // On a terminal that wraps at once, the last cell of the screen would scroll it.
  const bool wrapsAtOnce = lastCell && caps_.am && !caps_.xenl;
  if (wrapsAtOnce && (caps_.rmam.empty() || caps_.smam.empty())) return column + columns;
  // Most cells have the attribute of the one before: then nothing of the pen can differ.
  if (cell.attr != penAttr_ || glyph.acs != acs_) {
    SetPen(DrawingPen(row, column, cells), glyph.acs, out);
    penAttr_ = cell.attr;
  }
  if (wrapsAtOnce) out += caps_.rmam;
  // A cell drawn wide always has a glyph of its own.
  const bool own = !hidden && cell.glyph != 0 && AppendGlyph(cell, columns, out);
  if (!own && glyph.length == 1) {
    out.push_back(glyph.bytes[0]);
  } else if (!own) {
    out.append(glyph.bytes, glyph.length);
  }
  if (wrapsAtOnce) out += caps_.smam;
  column_ = terminalColumn + columns;
  if (own && cell.uncertain) {
    // Where the terminal leaves the cursor now is not known for sure.
    line_ = column_ = kUnknown;
  } else if (column_ >= area_.columns) {
    // Past the last column the cursor waits to wrap; a carriage return then brings it back.
    if (caps_.xenl && !wrapsAtOnce) {
      column_ = area_.columns - 1;
      wrapPending_ = true;
    } else {
      line_ = column_ = kUnknown;
    }
  }
  return column + columns;
}

// In UTF-8, the grid takes the last cell of a character drawn, the half of a wide character it
// cuts on the terminal is forgotten, and whether the grid holds cells of their own is kept.
void ScreenPainter::TakeDrawn(int row, int column, int last, std::span<const ScreenCell> cells) {
  ForgetCutHalf(row, last, Shown(row, last));
  Shown(row, last) = Packed(cells[last]);
  gridPlain_ = gridPlain_ && cells[column].Plain() && cells[last].Plain();
}

// The cell's own glyph in UTF-8, where it has one that fills the columns it is drawn in.
bool ScreenPainter::AppendGlyph(ScreenCell cell, int columns, std::string& out) const {
  if (!utf8_ || cell.width != columns) return false;
  if ((cell.glyph & kClusterGlyph) == 0) {
    AppendUtf8(out, cell.glyph);
    return true;
  }
  const std::string_view text = clusters_ ? clusters_->Text(cell.glyph) : std::string_view();
  out.append(text);
  return !text.empty();
}

void ScreenPainter::Scroll(int top, int bottom, int by, std::string& out, int fillAttr) {
  if (top < 1 || bottom > area_.rows || top >= bottom || by == 0 || std::abs(by) > bottom - top) {
    return;
  }
  const std::string& step = by > 0 ? caps_.ind : caps_.ri;
  if (caps_.csr.empty() || step.empty()) return;
  const int first = top - 1, last = bottom - 1;
  if (regionTop_ != first || regionBottom_ != last) {
    out += Region(first, last);
    regionTop_ = first;
    regionBottom_ = last;
    line_ = column_ = kUnknown;  // setting the region homes the cursor
    wrapPending_ = false;
  }
  // The opened rows take the current background on many terminals, whatever their entry says
  // of bce: the terminal's own, as the space beside the viewer's columns has.
  const bool margins = area_.left > 0 || area_.left + area_.width < area_.columns;
  const ScreenCell fill{' ', static_cast<uint8_t>(fillAttr)};
  const bool filled = fillAttr >= 0 && !margins && Erasable(fill);
  if (filled) {
    SetPen(styles_[fill.attr].pen, acs_, out);
  } else if (margins && (!penKnown_ || pen_.bg >= 0 || pen_.modes[2])) {
    SetPen(Pen{}, acs_, out);
  }
  const int column = column_ != kUnknown ? column_ : area_.left;
  MoveTo(by > 0 ? last : first, column, out);
  const std::string& many = by > 0 ? caps_.indn : caps_.rin;
  std::string multiple = std::abs(by) > 1 ? WithParameters(many, std::abs(by)) : std::string();
  out += multiple.empty() ? Repeated(step, std::abs(by)) : multiple;

  auto row = [this](int r) { return grid_.begin() + static_cast<ptrdiff_t>(r) * area_.width; };
  const uint64_t opened = filled ? Packed(fill) : kUnknownCell;
  if (by > 0) {
    std::copy(row(first + by), row(last + 1), row(first));
    std::fill(row(last + 1 - by), row(last + 1), opened);
  } else {
    std::copy_backward(row(first), row(last + 1 + by), row(last + 1));
    std::fill(row(first), row(first - by), opened);
  }
}

// The whole screen as scroll region in its short form where the entry's string is the standard
// one, whose parameters then stand for the first and the last line.
std::string ScreenPainter::Region(int first, int last) const {
  std::string region = WithParameters(caps_.csr, first, last);
  const bool whole = first == 0 && last == area_.lines - 1;
  if (whole && region == "\x1b[1;" + std::to_string(area_.lines) + "r") return "\x1b[r";
  return region;
}

void ScreenPainter::Release(std::string& out) {
  out += caps_.sgr0;
  if (acs_) out += caps_.rmacs;
  if (!caps_.csr.empty() && (regionTop_ != 0 || regionBottom_ != area_.lines - 1)) {
    out += Region(0, area_.lines - 1);
  }
  out += WithParameters(caps_.cup, area_.lines - 1, 0);
  out += caps_.cnorm;
  if (!caps_.ss.empty()) out += caps_.se;
  penKnown_ = false;
  penAttr_ = -1;
  acs_ = false;
  line_ = column_ = kUnknown;
  wrapPending_ = false;
  regionTop_ = regionBottom_ = kUnknown;
  cursorShown_ = -1;
  std::fill(grid_.begin(), grid_.end(), kUnknownCell);
  gridPlain_ = true;
}

void ScreenPainter::WriteText(int row, int column, uint8_t attr, std::string_view text,
                              std::string& out) {
  CellLook look = LookOf(attr, false, depth_);
  penKnown_ = false;
  penAttr_ = -1;
  out += WithParameters(caps_.cup, row - 1, column - 1);
  SetPen(Pen{look.fg, look.bg, {look.bold, look.underline, look.reverse, look.blink}}, false, out);
  AppendPlainText(text, out);
  out += caps_.sgr0;
  penKnown_ = false;
  penAttr_ = -1;
  line_ = column_ = kUnknown;
  wrapPending_ = false;
}

void ScreenPainter::AppendPlainText(std::string_view text, std::string& out) const {
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else if (utf8_) {
      AppendUtf8(out, Cp437Glyph(byte));
    } else {
      out += Cp437Narrow(byte).ascii;
    }
  }
}

}  // namespace quire
