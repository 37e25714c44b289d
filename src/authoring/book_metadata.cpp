#include "authoring/book_metadata.h"

#include <algorithm>

#include "authoring/xml_tree.h"
#include "codec/unicode.h"

namespace quire::authoring {

namespace {

constexpr int kInfoWidth = 58;
constexpr size_t kInfoLines = 10;

// "A", "A and B", "A, B and C".
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

}  // namespace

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
  info.resize(std::min(info.size(), kInfoLines));
  for (std::string& text : info)
    writer.Header().Info(text.substr(0, kInfoWidth));
}

}  // namespace quire::authoring
