/*
 * Walks cmark's inline nodes and writes their stored bytes into pieces, one per hard line break.
 * Enter writes text and opens emphasis; Exit closes it and adds a link's address once the link's
 * text is out. The pieces and the places of the addresses stay until the next Render, and Title is
 * made from them, so it speaks for the latest Render. SourceColumns turns cmark's byte columns
 * into character columns for messages; it holds views into the source, which must outlive it.
 */
#include "authoring/markdown_inlines.h"

#include <algorithm>
#include <memory>

#include "authoring/source_text.h"
#include "book/text_decoder.h"

namespace quire::authoring {

namespace {

// The text of a node's inlines as the source gives it, without markup.
std::string PlainText(cmark_node* node) {
  // Kept as the source's UTF-8 and not as stored bytes, because Exit compares it with a link's
  // address.
  std::string text;
  const std::unique_ptr<cmark_iter, void (*)(cmark_iter*)> iter(cmark_iter_new(node),
                                                                cmark_iter_free);
  for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
    cmark_node* n = cmark_iter_get_node(iter.get());
    const char* literal = cmark_node_get_literal(n);
    const std::string_view type = TypeOf(n);
    if (event == CMARK_EVENT_ENTER && (type == "text" || type == "code") && literal)
      text += literal;
    if (event == CMARK_EVENT_ENTER && (type == "softbreak" || type == "linebreak")) text += ' ';
  }
  return text;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // Changes A to Z alone, whatever the locale, so bytes of UTF-8 characters pass untouched.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return out;
}

}  // namespace

std::string WithoutCodes(std::string_view bytes) {
  std::string out;
  for (const char c : bytes)
    if (!IsAttributeCode(static_cast<uint8_t>(c))) out.push_back(c);
  return out;
}

SourceColumns::SourceColumns(std::string_view source) {
  // With <= a source that ends in a line end gives a last empty line too: "a\n" becomes "a" and
  // "". Line n stands at index n - 1.
  for (size_t start = 0; start <= source.size();) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    lines_.push_back(source.substr(start, end - start));
    start = end + 1;
  }
}

int SourceColumns::CharColumn(int line, int byteColumn) {
  // A line outside the source cannot be counted, so the byte column itself is the answer, at least
  // 1.
  if (line < 1 || static_cast<size_t>(line) > lines_.size()) return std::max(byteColumn, 1);
  const std::string_view text = lines_[static_cast<size_t>(line - 1)];
  // The column as a 0-based offset, held within the line, so one past the end gives the place
  // after the last character.
  const size_t target =
      byteColumn <= 1 ? 0 : std::min(static_cast<size_t>(byteColumn - 1), text.size());
  if (last_.line != line) last_ = {line, 0, 1};
  // A UTF-8 continuation byte has the form 10xxxxxx; any other byte begins a character.
  const auto starts = [&text](size_t i) { return (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80; };
  // For a two-byte letter and "x", byte column 3 gives target 2: the first byte raises the column
  // to 2, the second does not, and "x" is at character column 2.
  for (; last_.byte < target; ++last_.byte)
    last_.column += starts(last_.byte) ? 1 : 0;
  // The reverse of the loop above: it looks at the byte just before the place, so going forth and
  // back ends at the same column.
  for (; last_.byte > target; --last_.byte)
    last_.column -= starts(last_.byte - 1) ? 1 : 0;
  return last_.column;
}

int SourceColumns::FindWithin(int line, int from, int to, std::string_view text) const {
  if (line < 1 || static_cast<size_t>(line) > lines_.size() || to < 1) return 0;
  const size_t first = static_cast<size_t>(std::max(from, 1) - 1);
  const std::string_view within = lines_[static_cast<size_t>(line - 1)]
                                      .substr(0, static_cast<size_t>(to))
                                      .substr(std::min(first, static_cast<size_t>(to)));
  // The last hit is taken because a link's text, which may hold the address as well, stands before
  // the address.
  const size_t at = within.rfind(text);
  // The hit is counted from `from`, so the bytes skipped are added again: with `from` 3, a hit at
  // 4 is byte column 2 + 4 + 1 = 7.
  return at == std::string_view::npos ? 0 : static_cast<int>(first + at) + 1;
}

std::string InlineRenderer::Bytes(std::string_view utf8, int line, int byteColumn) {
  const int at = line < 1 ? 1 : line;
  return writer_.Bytes(utf8, at, columns_.CharColumn(at, byteColumn));
}

std::vector<std::string> InlineRenderer::Render(cmark_node* parent, uint8_t emphasis) {
  // Piece() needs an element to take, so even a node without inlines renders to one empty piece.
  pieces_.assign(1, std::string());
  open_.clear();
  addresses_.clear();
  if (emphasis != 0) Open(emphasis);
  // The iterator is freed on every way out.
  const std::unique_ptr<cmark_iter, void (*)(cmark_iter*)> iter(cmark_iter_new(parent),
                                                                cmark_iter_free);
  for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
    cmark_node* node = cmark_iter_get_node(iter.get());
    // The iterator also reports `parent` itself, on the way in and out.
    if (node == parent) continue;
    if (event == CMARK_EVENT_ENTER) {
      Enter(node);
    } else {
      Exit(node);
    }
  }
  if (!open_.empty()) Piece().push_back(static_cast<char>(OffCode(open_.back())));
  // Returned as a copy, since Title still reads pieces_.
  return pieces_;
}

std::string InlineRenderer::Title() const {
  std::string title;
  for (size_t p = 0; p < pieces_.size(); ++p) {
    std::string piece = pieces_[p];
    // Addresses were noted from left to right and are erased from the last back, so the offsets of
    // those still to go stay right. Codes are taken out afterwards, because the offsets count
    // them.
    for (auto span = addresses_.rbegin(); span != addresses_.rend(); ++span)
      if (span->piece == p) piece.erase(span->from, span->length);
    title += (title.empty() ? "" : " ") + WithoutCodes(piece);
  }
  return title;
}

void InlineRenderer::Enter(cmark_node* node) {
  const std::string_view type = TypeOf(node);
  const char* literal = cmark_node_get_literal(node);
  const int line = cmark_node_get_start_line(node);
  const int column = cmark_node_get_start_column(node);
  if (type == "text" || type == "code") {
    Piece() += Bytes(literal ? literal : "", line, column);
  } else if (type == "softbreak") {
    Piece().push_back(' ');
  } else if (type == "linebreak") {
    HardBreak();
  } else if (type == "emph") {
    Open(code::kItalicOn);
  } else if (type == "strong") {
    Open(code::kBoldOn);
  } else if (type == "image") {
    // The alt text comes as child nodes between Enter and Exit, which puts the closing bracket.
    Piece().push_back('[');
  } else if (type == "html_inline") {
    Html(literal ? literal : "");
  }
}

void InlineRenderer::Exit(cmark_node* node) {
  const std::string_view type = TypeOf(node);
  if (type == "emph" || type == "strong") {
    Close();
  } else if (type == "image") {
    Piece().push_back(']');
  } else if (type == "link") {
    const std::string url = cmark_node_get_url(node) ? cmark_node_get_url(node) : "";
    const std::string shown = PlainText(node);
    // An automatic link shows its own address, an e-mail one without the "mailto:", and repeating
    // it would tell the reader nothing.
    if (url.empty() || shown == url || "mailto:" + shown == url) return;
    // An inline link's address stands within the link, before its end; a reference's elsewhere:
    // at the link then. Only the link's own bytes are searched, so that every link of a line
    // together searches the line once.
    const int start = cmark_node_get_start_line(node);
    int line = cmark_node_get_end_line(node);
    // On a link over several lines the start column belongs to another line, so the search on the
    // last line begins at column 1.
    int column = columns_.FindWithin(line, line == start ? cmark_node_get_start_column(node) : 1,
                                     cmark_node_get_end_column(node), url);
    if (column == 0) {
      line = start;
      column = cmark_node_get_start_column(node);
    }
    const std::string address = Bytes(url, line, column);
    // Noted before the text is added, while the piece's size is still where it will begin. The 3
    // is for the blank and the two brackets.
    addresses_.push_back({pieces_.size() - 1, Piece().size(), address.size() + 3});
    Piece() += " [" + address + "]";
  }
}

void InlineRenderer::Html(std::string_view tag) {
  const std::string lower = Lower(tag);
  if (lower == "<u>") {
    Open(code::kUnderlineOn);
  } else if (lower == "</u>") {
    // A closing tag counts when underline is the innermost emphasis; otherwise it would end some
    // other one.
    if (!open_.empty() && open_.back() == code::kUnderlineOn) Close();
  } else if (lower.starts_with("<br") &&
             (lower.size() == 3 || lower[3] == '>' || lower[3] == ' ' || lower[3] == '/')) {
    // The check of the fourth character keeps out longer tag names that begin with "br".
    HardBreak();
  }
}

void InlineRenderer::Open(uint8_t on) {
  open_.push_back(on);
  Piece().push_back(static_cast<char>(on));
}

void InlineRenderer::Close() {
  if (open_.empty()) return;
  // For **a *b* c** the codes are bold on, italic on before "b", italic off and bold on after it,
  // and bold off at the end.
  Piece().push_back(static_cast<char>(OffCode(open_.back())));
  open_.pop_back();
  if (!open_.empty()) Piece().push_back(static_cast<char>(open_.back()));
}

// Emphasis lasts to the end of a line at most: it is closed before the break and opened again.
void InlineRenderer::HardBreak() {
  if (!open_.empty()) Piece().push_back(static_cast<char>(OffCode(open_.back())));
  pieces_.emplace_back();
  if (!open_.empty()) Piece().push_back(static_cast<char>(open_.back()));
}

}  // namespace quire::authoring
