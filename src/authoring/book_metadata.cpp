/*
 * Chooses a book's encoding from its parsed tree and turns its title and authors into the stored
 * title and info lines. TreeEncoding only returns its choice, so the caller must give it to the
 * writer's UseEncoding before WriteMetadata runs. MetadataText stores bytes in the writer's
 * current encoding, and the info lines are filled and cut by it.
 */
#include "authoring/book_metadata.h"

#include <algorithm>

#include "authoring/book_encoding.h"
#include "authoring/xml_tree.h"
#include "codec/unicode.h"

namespace quire::authoring {

namespace {

constexpr int kInfoWidth = 58;
constexpr size_t kInfoLines = 10;
constexpr size_t kEncodingChunk = 64 * 1024;  // text looked at for its encoding at a time

// "A", "A and B", "A, B and C".
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

}  // namespace

// The text is looked at a chunk at a time, so that a letter that needs UTF-8 ends the search.
TextEncoding TreeEncoding(const xmlNode* root, std::optional<TextEncoding> asked) {
  if (asked) return *asked;
  std::string text, buffer;
  for (const xmlNode* n = root; n != nullptr; n = NextInOrder(n, root)) {
    text += NodeText(n, buffer);
    // The last node is let through however short the chunk is, or its text would go unchecked.
    if (text.size() < kEncodingChunk && NextInOrder(n, root) != nullptr) continue;
    if (ChosenEncoding(text, std::nullopt) == TextEncoding::Utf8) return TextEncoding::Utf8;
    text.clear();
  }
  return TextEncoding::Cp437;
}

std::string MetadataText(BookWriter& writer, std::string_view utf8, int line) {
  std::string text;
  AppendCollapsed(text, utf8);
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return writer.Bytes(unicode::ComposeNfc(text), line, 1);
}

void WriteMetadata(BookWriter& writer, std::string_view title,
                   const std::vector<std::string>& authors, int line) {
  const std::string stored = MetadataText(writer, title, line);
  std::vector<std::string> names;
  for (const std::string& author : authors) {
    // Names that come out empty are dropped before joining, so they leave no stray comma or "and".
    std::string name = MetadataText(writer, author, line);
    if (!name.empty()) names.push_back(std::move(name));
  }
  std::vector<std::string> info;
  if (!stored.empty()) {
    writer.Title(stored, line, 1);
    info = writer.Reflowed(stored, kInfoWidth);
  }
  if (!names.empty()) {
    for (std::string& text : writer.Reflowed("by " + Joined(names), kInfoWidth))
      info.push_back(std::move(text));
  }
  // The title's lines come first, so the authors' lines are the first to be lost.
  info.resize(std::min(info.size(), kInfoLines));
  for (const std::string& text : info) {
    // Reflowed fills by columns, but the slot counts bytes too: 40 two-byte letters fit 58 columns
    // yet take 80 bytes, so 29 are kept.
    writer.Header().Info(text.substr(
        0, WholeCharacters(text, kInfoWidth, kInfoWidth, writer.Encoding())));
  }
}

}  // namespace quire::authoring
