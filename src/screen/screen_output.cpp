// Direct cell output. Cells are addressed linearly from (column, row), so a run that passes the
// last column goes on at column 1 of the next row; cells outside the screen are skipped.
#include "screen/screen_output.h"

#include <algorithm>

#include "codec/cp437.h"
#include "codec/unicode.h"

namespace quire {
namespace {

constexpr std::array<FrameChars, 5> kFrameStyles = {{
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},
}};

// Rectangle widths and run lengths are 8-bit values, as the callers compute them.
int Width8(int x1, int x2) {
  return (x2 - x1 + 1) & 0xFF;
}

}  // namespace

std::string RowOfChar(int count, uint8_t ch) {
  if (count <= 0) return {};
  return std::string(count > kScreenColumns ? 1 : count, static_cast<char>(ch));
}

std::string StringOfChar(uint8_t ch, int count) {
  return std::string(std::clamp(count, 0, 255), static_cast<char>(ch));
}

FrameChars FrameStyle(int style) {
  if (style >= 0 && style < static_cast<int>(kFrameStyles.size())) return kFrameStyles[style];
  const auto c = static_cast<uint8_t>(style & 0xFF);
  return {c, c, c, c, c, c};
}

Display ScreenOutput::DetectDisplay() const {
  return console_.HasColour() ? Display::kColour : Display::kMono;
}

void ScreenOutput::EnableBrightBackground() {
  if (IsColourDisplay()) console_.SetBlink(false);
}

void ScreenOutput::EnableBlink() {
  if (IsColourDisplay()) console_.SetBlink(true);
}

// Calls write(column, row, i) for the count consecutive cells from (column, row) that lie on the
// screen. From a cell inside the screen the run goes on at column 1 of the next row; from a cell
// outside it, only the cells of that row that fall inside the screen are written.
template <typename Write>
void ForEachCell(const Console& console, int column, int row, size_t count, Write write) {
  const bool wraps = console.InScreen(column, row);
  const long columns = console.ScreenColumns();
  const long size = static_cast<long>(console.Cells().size());
  long offset = static_cast<long>(row - 1) * columns + (column - 1);
  for (size_t i = 0; i < count; ++i, ++offset) {
    if (!wraps) {
      const long col = column + static_cast<long>(i);
      if (col < 1 || col > columns || row < 1 || row > console.ScreenRows()) continue;
    }
    if (offset < 0 || offset >= size) continue;
    write(static_cast<int>(offset % columns) + 1, static_cast<int>(offset / columns) + 1, i);
  }
}

void ScreenOutput::PutText(int column, int row, uint8_t attribute, std::string_view text) {
  ForEachCell(console_, column, row, text.size(), [&](int col, int r, size_t i) {
    console_.PutCell(col, r, {static_cast<uint8_t>(text[i]), attribute});
  });
}

void ScreenOutput::PutChars(int column, int row, std::string_view text) {
  ForEachCell(console_, column, row, text.size(), [&](int col, int r, size_t i) {
    console_.PutCell(col, r, {static_cast<uint8_t>(text[i]), console_.Cell(col, r).attr});
  });
}

void ScreenOutput::PaintCells(int column, int row, uint8_t attribute, int count) {
  ForEachCell(console_, column, row, count > 0 ? count : 0, [&](int col, int r, size_t) {
    ScreenCell cell = console_.Cell(col, r);
    cell.attr = attribute;
    console_.PutCell(col, r, cell);
  });
}

void ScreenOutput::PaintRect(int x1, int y1, int x2, int y2, int fore, int back) {
  const int width = Width8(x1, x2);
  for (int row = y1; row <= y2; ++row)
    PaintCells(x1, row, MakeAttribute(fore, back), width);
}

void ScreenOutput::FillRect(int x1, int y1, int x2, int y2, int fore, int back, uint8_t character) {
  PaintRect(x1, y1, x2, y2, fore, back);
  const std::string line = RowOfChar(Width8(x1, x2), character);
  for (int row = y1; row <= y2; ++row)
    PutChars(x1, row, line);
}

void ScreenOutput::ClearRect(int x1, int y1, int x2, int y2, int fore, int back) {
  x2 = std::min(x2, console_.ScreenColumns());
  const std::string line = RowOfChar(Width8(x1, x2), ' ');
  for (int row = y1; row <= y2; ++row)
    PutText(x1, row, MakeAttribute(fore, back), line);
}

void ScreenOutput::DrawFrame(int x1, int y1, int x2, int y2, int fore, int back, int style) {
  const FrameChars f = FrameStyle(style);
  const uint8_t attribute = MakeAttribute(fore, back);
  const std::string run = RowOfChar((x2 - x1 - 1) & 0xFF, f.horizontal);
  auto put = [&](int col, int row, uint8_t ch) {
    PutText(col, row, attribute, std::string(1, static_cast<char>(ch)));
  };
  put(x1, y1, f.topLeft);
  PutText(x1 + 1, y1, attribute, run);
  put(x2, y1, f.topRight);
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    put(x1, row, f.vertical);
    put(x2, row, f.vertical);
  }
  put(x1, y2, f.bottomLeft);
  PutText(x1 + 1, y2, attribute, run);
  put(x2, y2, f.bottomRight);
}

void ScreenOutput::FramedPanel(int x1, int y1, int x2, int y2, int fore, int back, int style) {
  ClearRect(x1, y1, x2, y2, fore, back);
  DrawFrame(x1 + 1, y1, x2 - 1, y2, fore, back, style);
}

void ScreenOutput::PutColoured(int column, int row, int fore, int back, std::string_view text) {
  PutText(column, row, MakeAttribute(fore, back), text.substr(0, kScreenColumns));
}

void ScreenOutput::PutCentred(int x1, int x2, int row, int fore, int back, std::string_view text) {
  text = text.substr(0, kScreenColumns);
  const int width = x2 - x1 + 1;
  const int length = static_cast<int>(text.size());
  const int column = length >= width ? x1 : x1 + (width - length) / 2;
  PutColoured(column, row, fore, back, text);
}

void ScreenOutput::PutCentredUtf8(int x1, int x2, int row, uint8_t attribute,
                                  std::string_view text) {
  const int width = x2 - x1 + 1;
  const int length = unicode::TextWidth(unicode::ComposeNfc(text), console_.Ambiguous());
  const int column = length >= width ? x1 : x1 + (width - length) / 2;
  PutUtf8(column, row, text, attribute, kScreenColumns);
}

void ScreenOutput::Recolour(int column, int row, uint8_t attribute) {
  if (!console_.InScreen(column, row)) return;
  std::array<ScreenCell, 2> pair{console_.Cell(column, row)};
  size_t count = 1;
  if (pair[0].width == 2 && column < console_.ScreenColumns()) {
    pair[1] = console_.Cell(column + 1, row);
    count = 2;
  } else if (pair[0].width == 0 && column > 1) {
    pair = {console_.Cell(column - 1, row), pair[0]};
    --column;
    count = 2;
  }
  for (ScreenCell& cell : pair)
    cell.attr = attribute;
  console_.PutCells(column, row, std::span(pair).first(count));
}

int ScreenOutput::PutUtf8(int column, int row, std::string_view text, uint8_t attribute,
                          int maxColumns) {
  const std::string composed = unicode::ComposeNfc(text);
  const std::string_view rest(composed);
  const int room = std::min(maxColumns, console_.ScreenColumns() - column + 1);
  int used = 0;
  for (size_t at = 0; at < rest.size() && used < room;) {
    // A control character is a glyph of its own, as in code page 437 text.
    const size_t length =
        static_cast<uint8_t>(rest[at]) < 0x20 ? 1 : unicode::ClusterLength(rest.substr(at));
    const ClusterCells cells = CellsOf(rest.substr(at, length), attribute);
    at += length;
    if (cells.width == 0) continue;  // marks with nothing to stand on
    if (used + cells.width > room) {
      console_.PutCell(column + used++, row, ScreenCell{' ', attribute});
      break;
    }
    const std::array<ScreenCell, 2> pair{cells.lead, cells.half};
    console_.PutCells(column + used, row, std::span(pair).first(static_cast<size_t>(cells.width)));
    used += cells.width;
  }
  return used;
}

// A code point whose code page 437 glyph it is, one column wide, is that byte with no glyph of
// its own, as code page 437 text writes it. Others keep their code point or, for several, the
// cluster's number; the byte is then the first code point's code page 437 form, or '?'.
ScreenOutput::ClusterCells ScreenOutput::CellsOf(std::string_view cluster, uint8_t attribute) {
  const Utf8Sequence first = DecodeUtf8Sequence(cluster);
  const auto byte = static_cast<uint8_t>(cluster[0]);
  const bool single = static_cast<size_t>(first.length) == cluster.size();
  if (first.length == 0 || (byte < 0x80 && single)) return {ScreenCell{byte, attribute}, {}, 1};
  const int width = unicode::ClusterWidth(cluster, console_.Ambiguous());
  const std::optional<uint8_t> standIn = Cp437FromUnicode(first.codePoint);
  if (single && width == 1 && standIn && Cp437Glyph(*standIn) == first.codePoint) {
    return {ScreenCell{*standIn, attribute}, {}, 1};
  }
  uint32_t glyph = single ? 0 : console_.Clusters().Intern(cluster);
  // A full table shows the cluster's first code point in the cluster's columns.
  if (glyph == 0) glyph = first.codePoint;
  const ScreenCell lead{standIn.value_or('?'), attribute, static_cast<uint8_t>(width == 2 ? 2 : 1),
                        unicode::WidthUncertain(cluster), glyph};
  ScreenCell half = lead;
  half.width = 0;
  half.ch = lead.ch == '?' ? '?' : ' ';
  return {lead, half, width};
}

}  // namespace quire
