// The bytes that bring a terminal from what it shows to what it must show. The painter keeps a
// grid of what the terminal holds in the viewer's columns, the cursor's place, the current
// attributes, the character set and the scroll region, and for each presented image sends only
// the cells that differ, each run reached with the cheapest cursor move and each change of
// attributes as one sequence where the terminal's strings allow it. Everything it writes goes
// to a string that the terminal sends in one write. In UTF-8 a wide character is drawn whole from
// its lead, never as its right half alone; a wide character the terminal shows that a change
// cuts in half is drawn again; after a glyph whose width terminals disagree on, the next run
// is reached by addressing the cursor. Without UTF-8 every cell is drawn as its code page 437
// byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/terminal_colours.h"
#include "terminal/screen_clusters.h"
#include "terminal/scroll_match.h"
#include "terminal/terminal.h"
#include "terminal/terminal_capabilities.h"

namespace quire {

// Where the viewer's screen stands: the terminal's size, the rows shown, the first column and
// the columns shown from there.
struct PaintArea {
  int lines = 25;
  int columns = kScreenColumns;
  int rows = 25;
  int left = 0;
  int width = kScreenColumns;
};

class ScreenPainter {
 public:
  ScreenPainter(const TerminalCapabilities& caps, bool utf8, ColourDepth depth);

  // Starts over at this size: plain attributes, the whole screen as scroll region, nothing of
  // the screen known; it is cleared as the next image or notice is drawn.
  void Clear(const PaintArea& area, std::string& out);
  // A line of text on the cleared screen, in the terminal's own colours.
  void WriteNotice(std::string_view text, std::string& out);
  // Shows an image as wide as the area's width; an image of another width is not painted.
  void Paint(const ScreenImage& image, std::string& out);
  // Rows top..bottom (1-based) of what the terminal shows move by `by` (positive: up) with the
  // terminal's own scrolling; ignored where that is not possible. The opened rows are known to
  // hold blanks of fillAttr where scrolling fills them so (-1: not known).
  void Scroll(int top, int bottom, int by, std::string& out, int fillAttr = -1);
  // Leaves the screen as a shell expects it: plain attributes, the normal character set and
  // cursor, the whole screen as scroll region, the cursor at the start of the last line.
  // Nothing is known afterwards.
  void Release(std::string& out);
  // Code page 437 text at row, column (1-based, of the terminal) in a PC attribute, the
  // attributes made plain after it; for the normal screen, which the painter does not keep.
  void WriteText(int row, int column, uint8_t attr, std::string_view text, std::string& out);
  // Appends the glyphs of code page 437 text in the terminal's characters, without the
  // alternate character set.
  void AppendPlainText(std::string_view text, std::string& out) const;

 private:
  // Terminal colours (-1: the terminal's own) and modes: bold, underline, reverse, blink.
  struct Pen {
    int fg = -1, bg = -1;
    std::array<bool, 4> modes{};
    bool operator==(const Pen&) const = default;
  };
  struct Style {
    Pen pen;  // the look as it is, which erasing fills with where the style is erasable
    // The same look as its colours exchanged under reverse video, where the terminal's strings
    // allow it: a text and its bar (the same two colours exchanged) are then one change apart.
    std::optional<Pen> exchanged;
    bool Draws(const Pen& p) const { return p == pen || (exchanged && p == *exchanged); }
  };
  // Erasing a run of blanks: what it saves over writing them, before any change of attributes
  // it needs (at most 0: not worth it), its bytes and the end of the cells it clears.
  struct Erase {
    int gain = 0;
    std::string bytes;
    int end = 0;
  };
  struct Glyph {
    char bytes[4] = {};
    uint8_t length = 0;
    bool acs = false;
  };

  static constexpr int kUnknown = -1;
  // What the grid holds where it does not know the cell: no image has a cell of width FFh.
  static constexpr uint64_t kUnknownCell = ~uint64_t{0};
  static uint64_t Packed(ScreenCell cell) { return cell.Bits(); }
  // The width of a cell the grid holds, as the cell has it in memory.
  static int ShownWidth(uint64_t shown) {
    uint8_t width = 0;
    std::memcpy(&width, reinterpret_cast<const char*>(&shown) + offsetof(ScreenCell, width), 1);
    return width;
  }
  static std::string Repeated(const std::string& text, int count);
  void MakeGlyphs();
  void ClearScreen(const ScreenImage* image, std::string& out);
  void MakeStyles(bool blink);
  void ScrollToMatch(const ScreenImage& image, std::string& out);
  int CommonestBlank(std::span<const ScreenCell> cells) const;
  // Whether the terminal shows the row as the cells have it.
  bool Shows(int row, std::span<const ScreenCell> cells) const;
  void PaintRow(int row, std::span<const ScreenCell> cells, std::string& out);
  void TakeClusters(const ScreenImage& image);
  // The lead of a wide character whose right half follows, with a glyph of its own to show and
  // not hidden: it is drawn in two columns (where wide characters may be about). Any other cell
  // is drawn in one, as its own glyph where that is one column wide, else its byte's.
  bool DrawnWide(std::span<const ScreenCell> cells, int column) const {
    const ScreenCell& cell = cells[column];
    return pairs_ && cell.width == 2 && column + 1 < area_.width && cells[column + 1].width == 0 &&
           !hidden_[cell.attr] && HasGlyph(cell.glyph);
  }
  bool HasGlyph(uint32_t glyph) const {
    return glyph != 0 &&
           ((glyph & kClusterGlyph) == 0 || (clusters_ && !clusters_->Text(glyph).empty()));
  }
  // In UTF-8, a run of drawing never starts at the right half of a wide character: neither of
  // one the image has (it is drawn whole from its lead) nor of one the terminal shows (writing
  // there would blank its lead). The terminal shows one where the grid holds a cell of width 2
  // with one of width 0 after it: a lead drawn without its half takes one column, and the two
  // are only ever drawn together.
  bool StartsBehind(int row, int column, std::span<const ScreenCell> cells) {
    return pairs_ && column > 0 &&
           ((cells[column].width == 0 && DrawnWide(cells, column - 1)) ||
            (ShownWidth(Shown(row, column)) == 0 && ShownWidth(Shown(row, column - 1)) == 2));
  }
  int RunStart(int row, int column, std::span<const ScreenCell> cells);
  // Drawing up to `last` over the lead of a wide character the terminal shows blanks its right
  // half, which is then drawn again.
  void ForgetCutHalf(int row, int last, uint64_t shownLast) {
    if (pairs_ && ShownWidth(shownLast) == 2 && last + 1 < area_.width &&
        ShownWidth(Shown(row, last + 1)) == 0) {
      Shown(row, last + 1) = kUnknownCell;
    }
  }
  void TakeDrawn(int row, int column, int last, std::span<const ScreenCell> cells);
  bool AppendGlyph(ScreenCell cell, int columns, std::string& out) const;
  void ReachCell(int row, int column, std::span<const ScreenCell> cells, std::string& out);
  Erase PlanErase(int row, int column, std::span<const ScreenCell> cells);
  bool EraseRun(int row, int column, std::span<const ScreenCell> cells, std::string& out);
  int ErasedLater(int row, int column, std::span<const ScreenCell> cells);
  bool IsBlank(ScreenCell cell) const {
    return cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF || hidden_[cell.attr];
  }
  // Blanks of one look that the terminal can erase in its current background (bce): cheaper
  // than writing them once the run is long enough.
  bool Erasable(ScreenCell cell) const { return erasable_[cell.attr] && IsBlank(cell); }
  static constexpr int kShortestErase = 4;  // an erase costs three bytes at the least
  bool MayStartErase(int column, std::span<const ScreenCell> cells) const;
  const Pen& DrawingPen(int row, int column, std::span<const ScreenCell> cells);
  int DrawCell(int row, int column, std::span<const ScreenCell> cells, std::string& out);
  int DrawSameLook(int row, int column, std::span<const ScreenCell> cells, std::string& out);
  bool GapDrawable(int row, int from, int to, std::span<const ScreenCell> cells,
                   size_t& bytes) const;
  bool RewriteGap(int row, int to, std::span<const ScreenCell> cells, std::string& out);
  bool RewriteFromRowStart(int row, int to, std::span<const ScreenCell> cells, std::string& out);
  bool WrapTo(int row, int column);
  // A cursor move: the strings sent one after another, and their bytes (none: no move found).
  struct Move {
    Move() = default;
    explicit Move(std::array<const std::string*, 3> strings) : parts(strings), size(0) {
      for (const std::string* part : parts)
        size += part != nullptr ? part->size() : 0;
    }
    std::array<const std::string*, 3> parts{};
    size_t size = SIZE_MAX;
  };
  Move BestMove(int line, int column);
  const std::string& Address(int line, int column);
  std::string Region(int first, int last) const;
  void MoveTo(int line, int column, std::string& out);
  // Strings of a count: the parameterised ones, and cub1 and lf written that many times.
  enum Counted { kEch, kCub, kCuf, kHpa, kCud, kCuu, kCub1s, kLfs, kCountedKinds };
  const std::string& Parameter(Counted which, int count);
  // The shortest move along a row or a column; nullptr where there is none.
  const std::string* HorizontalMove(int from, int to);
  const std::string* VerticalMove(int from, int to);
  void SetPen(const Pen& pen, bool acs, std::string& out);
  int ChangeCost(const Pen& pen) const;
  std::string SgrFor(const Pen& pen) const { return SgrBetween(pen_, penKnown_, pen); }
  std::string SgrBetween(const Pen& from, bool fromKnown, const Pen& to) const;
  void SetModesApart(const Pen& pen, std::string& out);
  void ShowCursor(bool shown, std::string& out);
  uint64_t& Shown(int row, int column) {
    return grid_[static_cast<size_t>(row) * area_.width + column];
  }

  const TerminalCapabilities& caps_;
  bool utf8_;
  // Wide characters may be in the image or on the terminal: in UTF-8, where the image is not
  // known to be Plain() or the grid may hold others. Only then is anything DrawnWide.
  bool pairs_ = false;
  bool gridPlain_ = true;
  ColourDepth depth_;
  std::array<Glyph, 256> glyphs_{};
  std::array<Style, 256> styles_{};
  // By attribute: nothing of the character can be seen (a blank is drawn); its blanks can be
  // erased to.
  std::array<bool, 256> hidden_{}, erasable_{};
  bool stylesBlink_ = false;
  bool stylesMade_ = false;
  std::array<std::deque<std::optional<std::string>>, kCountedKinds> counted_;
  const bool standardCup_;
  std::string address_;  // the cup string made last
  inline static const std::string kStay;

  PaintArea area_;
  ScrollFinder scrollFinder_;
  std::vector<uint64_t> grid_;  // the Bits() of each cell, or kUnknownCell
  // The clusters that the grid's cluster glyphs number, and their generation.
  std::shared_ptr<const ScreenClusters> clusters_;
  uint32_t clusterGeneration_ = 0;
  std::vector<char> rowBytes_;  // the glyphs of a run of cells, as DrawSameLook gathers them
  Pen pen_;
  bool penKnown_ = false;
  int penAttr_ = -1;  // the attribute byte whose pen DrawCell set last, while it stands
  bool acs_ = false;
  int line_ = -1, column_ = -1;  // the cursor, 0-based on the terminal; -1 not known
  bool wrapPending_ = false;     // written to the last column: only a return moves it safely
  bool clearPending_ = false;
  int regionTop_ = -1, regionBottom_ = -1;
  int cursorShown_ = -1;  // 1 shown, 0 hidden, -1 not known
};

}  // namespace quire
