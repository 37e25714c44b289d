// The title row and the command row, both in BarColour. The command row's texts stand in fixed
// columns: " L: " 1–4, the position 4–13, the arrows 15–19, the page keys 20–53, the output keys
// 54–72 and " <Q>uit " 73–80. On a screen of another width (one that spans the terminal) both
// rows keep these places from the left and are cut, or go on in blanks, to the screen's edge; a
// line number of more than five digits widens the position, and the hints after it move right.
#include "viewer/status_rows.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "viewer/viewer_context.h"

namespace quire {
namespace {

// The number right-aligned in `width` columns (a wider one takes what it needs), as printf's %5d
// writes it, without the C library's formatting: the position field changes on every move.
char* RightAligned(char* at, int width, long value) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  for (auto length = static_cast<int>(end - digits); length < width; ++length)
    *at++ = ' ';
  return std::copy(static_cast<const char*>(digits), end, at);
}

constexpr std::string_view kRightWithHelp = " F1, <M>enu, <I>nfo ";
constexpr std::string_view kRightWithoutHelp = "<M>enu, <I>nfo ";
constexpr std::string_view kRightNoSections = " <H>elp, <I>nfo ";
constexpr std::string_view kPageKeys = "PgUp/Dn,Hm,End, <F>ind, <R>epeat, ";
constexpr std::string_view kPrintKeys = "<P>rint,           ";
constexpr std::string_view kPrintAndFileKeys = "<P>rint, <T>o file,";
constexpr std::string_view kNoOutputKeys = "                   ";
constexpr std::string_view kQuitKey = " <Q>uit ";
constexpr std::string_view kPressAnyKey = ".  Press any key.  ";
constexpr char kUpArrow = 0x18, kDownArrow = 0x19, kSectionSign = 0x15;
constexpr int kPositionColumn = 4;
constexpr int kLineDigits = 5;

// The part of text that fits on a row of `width` columns from column `col` on.
std::string_view OnRow(std::string_view text, int col, int width) {
  return text.substr(0, static_cast<size_t>(std::max(0, width + 1 - col)));
}

// The text padded with blanks to a whole row.
std::string WholeRow(std::string text, int width) {
  text.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return text;
}

int DigitsOf(long value) {
  int digits = 1;
  for (; value >= 10; value /= 10)
    ++digits;
  return digits;
}

}  // namespace

int StatusRows::Width() const {
  return core_.ScreenColumns();
}

// Five digits, or as many as the number of the last line in view needs: the row keeps its
// layout while a long text is still being counted.
int StatusRows::LineDigits() const {
  return std::max(kLineDigits, DigitsOf(core_.page.WindowLastLine()));
}

void StatusRows::DrawStatusRows() {
  const Document& document = core_.document;
  std::string_view right = document.SectionCount() == 0 ? kRightNoSections
                           : core_.HelpFound()          ? kRightWithHelp
                                                        : kRightWithoutHelp;
  std::string title = document.BookTitle();
  std::string titleRow = title;
  titleRow.resize(std::max(title.size(), static_cast<size_t>(kScreenColumns) - right.size()), ' ');
  titleRow += right;
  ScreenOutput& output = core_.screen.output;
  const std::string_view shownTitle = OnRow(titleRow, 1, kScreenColumns);
  output.PutText(1, 1, core_.Scheme().BarColour,
                 Width() == kScreenColumns ? std::string(shownTitle)
                                           : WholeRow(std::string(shownTitle), Width()));
  DrawCommandRow();
  ShowPosition();
}

void StatusRows::DrawCommandRow() {
  notice_ = false;
  digitsShown_ = LineDigits();
  std::string commandRow = " L: ";
  commandRow.append(static_cast<size_t>(digitsShown_ + 5), ' ');
  commandRow += {kUpArrow, '/', kDownArrow, ',', ' '};
  commandRow += kPageKeys;
  commandRow += core_.Allows(PrintPermission::kPrintAndFile) ? kPrintAndFileKeys
                : core_.Allows(PrintPermission::kPrint)      ? kPrintKeys
                                                             : kNoOutputKeys;
  commandRow += kQuitKey;
  if (Width() != kScreenColumns) commandRow = WholeRow(commandRow, Width());
  CentreAt(1, Width(), core_.ScreenRows(), core_.Scheme().BarColour, commandRow);
}

// Read from the row as shown: the word under the column, between blanks and commas.
std::optional<KeyPress> StatusRows::CommandHintAt(int column) const {
  if (column < 1 || column > Width()) return std::nullopt;
  std::string row;
  for (int c = 1; c <= Width(); ++c)
    row += static_cast<char>(core_.screen.console.Cell(c, core_.ScreenRows()).ch);
  const size_t at = static_cast<size_t>(column - 1);
  constexpr std::string_view kBetween = " ,";
  if (kBetween.find(row[at]) != std::string_view::npos) return std::nullopt;
  const size_t before = row.find_last_of(kBetween, at);
  const size_t first = before == std::string::npos ? 0 : before + 1;
  const std::string_view word =
      std::string_view(row).substr(first, row.find_first_of(kBetween, at) - first);
  const size_t into = at - first;
  if (word.size() >= 3 && word[0] == '<' && word[2] == '>') {
    return KeyPress{static_cast<uint8_t>(word[1]), false};
  }
  if (word == "PgUp/Dn") return KeyPress{into < 4 ? scan::kPgUp : scan::kPgDn, true};
  if (word == "Hm") return KeyPress{scan::kHome, true};
  if (word == "End") return KeyPress{scan::kEnd, true};
  if (word == std::string{kUpArrow, '/', kDownArrow}) {
    return KeyPress{into < 1 ? scan::kUp : scan::kDown, true};
  }
  return std::nullopt;
}

// While the total may still grow the percent is that of the bytes up to the end of the last
// line in view, of the bytes known.
long StatusRows::Percent(LineNumber last) {
  Document& document = core_.document;
  const LineNumber lines = document.LineCount();
  if (lines == 0) return 100;
  // Rounded to the nearest whole figure, halves up.
  if (document.LineCountFinal()) return (200L * last + lines) / (2L * lines);
  const uint64_t known = document.KnownBytes();
  const uint64_t end = last < lines ? document.LineOffset(last + 1) : known;
  return known == 0 ? 100 : static_cast<long>((200 * end + known) / (2 * known));
}

void StatusRows::RefreshPosition() {
  if (!notice_) ShowPosition();
}

void StatusRows::ShowNotice(std::string_view text) {
  std::string row = "  " + std::string(text) + "  ";
  core_.screen.output.PutText(1, core_.ScreenRows(), core_.PromptColour(),
                              OnRow(WholeRow(row, Width()), 1, Width()));
  notice_ = true;
}

void StatusRows::ShowPosition() {
  if (notice_ || LineDigits() != digitsShown_) DrawCommandRow();
  Document& document = core_.document;
  const LineNumber last = core_.page.WindowLastLine();
  const long percent = Percent(last);
  char position[32];
  char* end = RightAligned(RightAligned(position, digitsShown_, last), 4, percent);
  *end++ = '%';
  core_.screen.output.PutText(kPositionColumn, core_.ScreenRows(), core_.Scheme().BarColour,
                              std::string_view(position, static_cast<size_t>(end - position)));
  const int sections = document.SectionCount();
  if (sections == 0) return;
  int section = sections;
  for (int i = 1; i < sections; ++i) {
    if (document.SectionStarts(i + 1) > core_.page.TopLine()) {
      section = i;
      break;
    }
  }
  ShowSectionTitle(section, static_cast<int>(document.BookTitle().size()) + 3,
                   core_.HelpFound() ? 60 : 65);
}

void StatusRows::ShowSectionTitle(int section, int left, int right) {
  const std::string title = core_.document.BookTitle();
  const std::string stored = core_.document.SectionTitles(section);
  const std::string_view name = WithoutTrailingBlanks(stored);
  const int length = static_cast<int>(name.size());
  const int titleLength = static_cast<int>(title.size());
  const int lowest = titleLength <= 10 ? 13 : titleLength + 3;
  while (length + left >= right - 1 && left >= lowest)
    --left;
  const int x = left + (right - left) / 2 - length / 2;
  const uint8_t bar = core_.Scheme().BarColour;
  ScreenOutput& output = core_.screen.output;
  auto blank = [&](int from, int to) {
    from = std::max(from, 1);
    to = std::min(to, Width());
    if (from <= to) output.PutText(from, 1, bar, std::string(to - from + 1, ' '));
  };
  blank(titleLength + 1, x - 1);
  blank(x + length, right - 1);
  std::string text{kSectionSign, '-'};
  text += name;
  CentreAt(left, right, 1, bar, text);
}

void StatusRows::MessageAndWait(std::string_view message) {
  std::string text = "  ";
  text += message.substr(0, kScreenColumns);
  text += kPressAnyKey;
  auto show = [&] {
    core_.screen.output.PutText(1, core_.ScreenRows(), core_.PromptColour(),
                                OnRow(text, 1, Width()));
  };
  show();
  {
    ResizeRedraw onResize = ResizeRedraw::OverScreen(core_, show);
    core_.screen.keyboard.ReadKeyCode();
  }
  DrawStatusRows();
}

uint8_t StatusRows::AskQuestion(const Question& question) {
  Popups& popups = core_.screen.popups;
  const std::string_view text = OnRow(question.text, 1, Width());
  const int defaultColumn = static_cast<int>(text.find_last_not_of(' ')) + 1;
  auto show = [&] {
    core_.screen.console.ConsoleAttribute = question.attribute;
    core_.screen.output.PutText(1, core_.ScreenRows(), question.attribute, text);
    popups.CursorTo(defaultColumn, core_.ScreenRows());
    popups.ShowCursor();
  };
  show();
  ResizeRedraw onResize = ResizeRedraw::OverScreen(core_, show);
  const uint8_t answer = core_.screen.keyboard.ReadAnswer(
      question.letters, static_cast<uint8_t>(text[defaultColumn - 1]), question.escCancels,
      question.extendedAsPlain);
  popups.HideCursor();
  return answer;
}

// Centred between x1 and x2, an odd leftover column to the right; a text as wide as the area or
// wider starts at x1. Whatever would pass the last column is left out, so the text stays on its
// row.
void StatusRows::CentreAt(int x1, int x2, int row, uint8_t attribute, std::string_view text) {
  const int width = x2 - x1 + 1;
  const int length = static_cast<int>(text.size());
  const int col = length >= width ? x1 : x1 + (width - length) / 2;
  core_.screen.output.PutText(col, row, attribute, OnRow(text, col, Width()));
}

}  // namespace quire
