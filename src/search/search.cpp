// The find: the text prompt and the scope question on the command row, the scan over the lines
// of the range with a progress figure and an Esc check every 80th line, and the match brought
// into view and recoloured, or a timed message when nothing was found.
#include "search/search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "viewer/viewer_context.h"

namespace quire {
namespace {

constexpr size_t kMaxSearchText = 80;
constexpr int kPollInterval = 80;
constexpr int kProgressColumn = 13;
constexpr int kMessageMs = 1500;
constexpr int kMessageFore = 14;  // yellow on black
constexpr int kMessageBack = 0;
constexpr int kLinesAboveMatch = 10;  // window rows above the match, which stands on row 12

// Raises a..z in place, eight bytes at a time: in each byte below 80h, bit 7 of (b + 1Fh)
// tells b >= "a" and bit 7 of (b + 05h) tells b > "z"; the letters lose 20h.
void RaiseLetters(std::string& text) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x80 * kOnes;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const uint64_t low = word & ~kHigh;
    const uint64_t letters =
        ((low + (0x80 - 'a') * kOnes) & ~(low + (0x7F - 'z') * kOnes)) & ~word & kHigh;
    word -= letters >> 2;
    std::memcpy(text.data() + i, &word, 8);
  }
  for (; i < text.size(); ++i)
    text[i] = static_cast<char>(UpperCasedKey(static_cast<uint8_t>(text[i])));
}

// Raises a..z of the line in place and returns the 1-based start of the first occurrence of
// key, 0 when there is none or the key is empty.
int FirstOccurrence(std::string& line, const std::string& key) {
  if (key.empty()) return 0;
  RaiseLetters(line);
  const size_t at = line.find(key);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string_view FailureMessage(bool repeat, bool global) {
  if (repeat) {
    return global ? "- Repeat (global) search unsuccessful -"
                  : "- Repeat (local) search unsuccessful -";
  }
  return global ? "- Global search unsuccessful -" : "- Local search unsuccessful -";
}

}  // namespace

bool Search::FindText(bool repeat) {
  core_.screen.keyboard.PromptKey = 0;
  LineNumber first = SearchResumeLine;
  if (!repeat) {
    if (!AskForText()) {
      core_.DrawStatusRows();
      return false;
    }
    SearchKey = UpperCased(SearchText);
    const bool confirmed = AskScope();
    TakeRange();
    if (!confirmed) {
      core_.DrawStatusRows();
      return true;
    }
    first = SearchGlobal ? 1 : SearchFirstLine;
  }
  const ScanResult result = Scan(first);
  switch (result.end) {
    case ScanResult::End::Stopped:
      return !repeat;
    case ScanResult::End::Found:
      if (result.inText) {
        ShowLineMatch(result.line, result.index);
      } else {
        ShowMatch(result.line, result.position);
      }
      break;
    case ScanResult::End::NotFound:
      ShowFailure(repeat);
      break;
  }
  core_.DrawStatusRows();
  return !repeat;
}

bool Search::AskForText() {
  Keyboard& keyboard = core_.screen.keyboard;
  SearchText = keyboard.AskLine("Text to find: ", SearchText).substr(0, kMaxSearchText);
  return keyboard.PromptKey != kEsc;
}

bool Search::AskScope() {
  const std::string text =
      std::string(" <G>lobal or <L>ocal search? ") + (SearchGlobal ? "G " : "L ");
  const uint8_t answer = core_.status.AskQuestion({text, core_.PromptColour(), "GL", true});
  const bool confirmed = answer != kEsc;
  if (confirmed) {
    SearchGlobal = answer == 'G';
  } else {
    core_.screen.keyboard.PromptKey = kEsc;
  }
  core_.UseNormalColour();
  core_.DrawStatusRows();
  return confirmed;
}

// A global range of a document whose total is not final reaches to whatever end it has when the
// scan gets there.
void Search::TakeRange() {
  if (SearchGlobal) {
    SearchFirstLine = 1;
    SearchLastLine = core_.document.LineCountFinal() ? core_.document.LineCount() : kLastLine;
  } else {
    SearchFirstLine = core_.page.SectionStart();
    SearchLastLine = core_.page.SectionEnd();
  }
}

Search::ScanResult Search::Scan(LineNumber first) {
  core_.screen.output.PutText(1, core_.ScreenRows(), core_.PromptColour(), " Searching (    ) ");
  if (std::unique_ptr<LineFind> find = core_.document.FindLines(SearchKey, first, SearchLastLine))
    return ScanLines(*find);
  for (LineNumber n = first; n <= SearchLastLine; ++n) {
    if (n % kPollInterval == 0) {
      if (EscPressed()) {
        core_.DrawStatusRows();
        core_.page.RedrawPage();
        return {ScanResult::End::Stopped};
      }
      ShowProgress(n);
    }
    std::string line = core_.document.LineText(n, false).text;
    const int position = FirstOccurrence(line, SearchKey);
    if (position != 0) return {ScanResult::End::Found, n, position};
  }
  return {ScanResult::End::NotFound};
}

// The document's find between its blocks shows its progress and looks for Esc.
Search::ScanResult Search::ScanLines(LineFind& find) {
  bool stopped = false;
  const LineFind::Step step = find.Next([&] {
    char figure[8];
    std::snprintf(figure, sizeof figure, "%3d%%", find.Percent());
    core_.screen.output.PutText(kProgressColumn, core_.ScreenRows(), core_.PromptColour(), figure);
    return stopped = EscPressed();
  });
  if (step.kind == LineFind::Step::Kind::Found) {
    return {ScanResult::End::Found, step.line, 0, true, step.position};
  }
  if (!stopped) return {ScanResult::End::NotFound};
  core_.DrawStatusRows();
  core_.page.RedrawPage();
  return {ScanResult::End::Stopped};
}

bool Search::EscPressed() {
  if (!core_.screen.console.KeyWaiting()) return false;
  Keyboard& keyboard = core_.screen.keyboard;
  return keyboard.ReadKeyCode() == kEsc && !keyboard.ExtendedKey;
}

// A repeat that starts before the range (after a local find that matched nothing) would give a
// figure below 0; it is shown as 0.
void Search::ShowProgress(LineNumber line) {
  const int span = SearchLastLine - SearchFirstLine + 1;
  const long done = std::max(0, line - SearchFirstLine);
  // Rounded to the nearest whole figure, halves up.
  const long percent = span > 0 ? std::min(100L, (200 * done + span) / (2L * span)) : 0;
  char figure[8];
  std::snprintf(figure, sizeof figure, "%3ld%%", percent);
  core_.screen.output.PutText(kProgressColumn, core_.ScreenRows(), core_.PromptColour(), figure);
}

void Search::ShowMatch(LineNumber line, int position) {
  SearchResumeLine = line + 1;
  PageView& page = core_.page;
  page.MoveTo(line > kLinesAboveMatch ? line - kLinesAboveMatch : 1, BlockMove::kStays);
  page.RedrawPage();
  HighlightMatch(line, position, line - page.TopLine() + 2);
}

// Recolours the matched characters where the page view shows them: the matched line is drawn
// once more and tells the column of each of its characters. Characters it does not show (hidden
// prefix, page-break mark, outside the window) are left alone.
void Search::HighlightMatch(LineNumber line, int position, int row) {
  if (row < 2 || row > core_.ScreenRows() - 1) return;
  TextColumns columns;
  core_.page.DrawLine(line, row, columns);
  for (size_t k = 0; k < SearchText.size(); ++k) {
    const size_t index = static_cast<size_t>(position - 1) + k;
    if (index >= columns.size() || columns[index] == 0) continue;
    const int column = columns[index];
    const char shown = static_cast<char>(core_.screen.popups.CharAt(column, row));
    core_.screen.output.PutText(column, row, core_.FindColour(), std::string_view(&shown, 1));
  }
}

// The matched line and those after it are counted first, so that the page can show them. The
// line stands with kLinesAboveMatch rows above it, fewer on a short screen, and a line cut at the
// window's edge is shifted so that the match is in view.
void Search::ShowLineMatch(LineNumber line, size_t index) {
  SearchResumeLine = line + 1;
  PageView& page = core_.page;
  core_.IndexWithProgress(line + core_.ScreenRows());
  if (!page.Wraps() && !page.SpotOf(line, index)) {
    page.ShiftTo(index > kLinesAboveMatch ? static_cast<int>(index) - kLinesAboveMatch : 0);
  }
  const std::optional<RowSpot> spot = page.SpotOf(line, index);
  const int above = std::min(kLinesAboveMatch, (core_.ScreenRows() - 2) / 2);
  page.MoveTo(page.Earlier({line, spot ? spot->part : 0}, above), BlockMove::kStays);
  page.RedrawPage();
  for (size_t k = 0; k < SearchText.size(); ++k) {
    const std::optional<RowSpot> at = page.SpotOf(line, index + k);
    const int row = at ? page.ScreenRowOf({line, at->part}) : 0;
    if (row == 0) continue;
    const char shown = static_cast<char>(core_.screen.popups.CharAt(at->column, row));
    core_.screen.output.PutText(at->column, row, core_.FindColour(), std::string_view(&shown, 1));
  }
}

void Search::ShowFailure(bool repeat) {
  core_.screen.keyboard.ClearBottomLine();
  core_.screen.output.PutCentred(1, core_.ScreenColumns(), core_.ScreenRows(), kMessageFore,
                                 kMessageBack, FailureMessage(repeat, SearchGlobal));
  core_.screen.console.DelayMs(kMessageMs);
}

}  // namespace quire
