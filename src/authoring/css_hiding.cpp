/*
 * Turns style sheet text into three sets of what `display: none` hides (element names, classes,
 * and elements with a class) and tests elements against them. Read strips the comments, walks the
 * top-level blocks and hands each selector list with its body to Rule, which fills the sets. Hides
 * looks at an element's own attributes first and then at the sets. The sets only grow, so sheets
 * may come in any order, but they have to be in before Hides is asked.
 */
#include "authoring/css_hiding.h"

#include <algorithm>

#include "authoring/xml_tree.h"

namespace quire::authoring {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// Changes ASCII letters only, so the locale has no say and the bytes of UTF-8 characters stay as
// they are.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return out;
}

// Blanks, colons, backslashes, `>` and bytes above 7Fh are left out, which is how IsName turns
// down selectors with combinators, pseudo-classes or escapes.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

bool IsName(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsNameChar);
}

std::string WithoutComments(std::string_view css) {
  std::string out;
  for (size_t i = 0; i < css.size();) {
    if (css.substr(i).starts_with("/*")) {
      const size_t end = css.find("*/", i + 2);
      // A comment that is never closed takes the rest of the sheet with it.
      i = end == std::string_view::npos ? css.size() : end + 2;
      out.push_back(' ');
    } else {
      out.push_back(css[i++]);
    }
  }
  return out;
}

// The end of the block that opens at `open` (its "{"), past nested blocks; the text's end when
// it is not closed.
size_t BlockEnd(std::string_view css, size_t open) {
  // The brace at `open` itself raises the depth to 1, so 0 comes back first at its partner:
  // `{a{b}c}` from 0 gives 6, not 4.
  int depth = 0;
  for (size_t i = open; i < css.size(); ++i) {
    depth += css[i] == '{' ? 1 : css[i] == '}' ? -1 : 0;
    if (depth == 0) return i;
  }
  return css.size();
}

}  // namespace

bool DisplaysNone(std::string_view declarations) {
  // `end` is at most the size, so the last round leaves `start` one past it and the loop ends. An
  // empty piece, as after a closing `;`, has no colon and is skipped.
  for (size_t start = 0; start <= declarations.size();) {
    const size_t end = std::min(declarations.find(';', start), declarations.size());
    const std::string_view declaration = declarations.substr(start, end - start);
    start = end + 1;
    const size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    if (Lower(Trimmed(declaration.substr(0, colon))) != "display") continue;
    std::string value = Lower(Trimmed(declaration.substr(colon + 1)));
    // ` NONE !important` is `none !important` by now; the cut leaves `none ` and the second trim
    // `none`.
    if (const size_t bang = value.find('!'); bang != std::string::npos) value.resize(bang);
    if (Trimmed(value) == "none") return true;
  }
  return false;
}

void HiddenElements::Read(std::string_view source) {
  const std::string css = WithoutComments(source);
  for (size_t i = 0; i < css.size();) {
    const size_t open = css.find_first_of("{;", i);
    if (open == std::string::npos) return;
    const std::string_view head = Trimmed(std::string_view(css).substr(i, open - i));
    if (css[open] == ';') {
      i = open + 1;  // an at-rule without a block (@import, @charset)
      continue;
    }
    const size_t close = BlockEnd(css, open);
    // BlockEnd went past the nested blocks, so an at-rule is skipped with all the rules inside it.
    if (!head.starts_with('@'))
      Rule(head, std::string_view(css).substr(open + 1, close - open - 1));
    i = close + 1;
  }
}

void HiddenElements::ReadStyleElements(xmlNode* node) {
  for (const xmlNode* n = node; n != nullptr; n = NextInOrder(n, node)) {
    if (!IsElement(n, "style")) continue;
    // The text of all child nodes is joined before it is read, so a rule split between two nodes
    // is still seen whole.
    std::string css, buffer;
    for (const xmlNode* c = n->children; c != nullptr; c = c->next)
      css += NodeText(c, buffer);
    Read(css);
  }
}

void HiddenElements::Add(const HiddenElements& other) {
  elements_.insert(other.elements_.begin(), other.elements_.end());
  classes_.insert(other.classes_.begin(), other.classes_.end());
  elementClasses_.insert(other.elementClasses_.begin(), other.elementClasses_.end());
}

void HiddenElements::Rule(std::string_view selectors, std::string_view declarations) {
  if (!DisplaysNone(declarations)) return;
  for (size_t start = 0; start <= selectors.size();) {
    const size_t end = std::min(selectors.find(',', start), selectors.size());
    std::string_view selector = Trimmed(selectors.substr(start, end - start));
    start = end + 1;
    // `*.note` means the same as `.note` and goes to the classes; a lone `*` becomes empty, which
    // IsName refuses.
    if (selector.starts_with('*')) selector.remove_prefix(1);
    const size_t dot = selector.find('.');
    // Element names are compared in lower case and classes as written: `SPAN.PageNum` is stored as
    // `span` with `PageNum`. In `p.a.b` the class would be `a.b`, which is no name, so the
    // selector is dropped.
    const std::string element = Lower(selector.substr(0, dot));
    const std::string_view className =
        dot == std::string_view::npos ? std::string_view() : selector.substr(dot + 1);
    if (dot == std::string_view::npos) {
      if (IsName(element)) elements_.insert(element);
    } else if (IsName(className) && (element.empty() || IsName(element))) {
      if (element.empty()) {
        classes_.insert(std::string(className));
      } else {
        elementClasses_.insert({element, std::string(className)});
      }
    }
  }
}

bool HiddenElements::Hides(const xmlNode* element) const {
  // The attribute counts by being there, whatever its value.
  if (Attribute(element, "hidden")) return true;
  if (const auto style = Attribute(element, "style"); style && DisplaysNone(*style)) return true;
  const std::string name = Lower(NameOf(element));
  if (elements_.contains(name)) return true;
  if (classes_.empty() && elementClasses_.empty()) return false;
  const std::string classes = Attribute(element, "class").value_or("");
  for (size_t start = 0; start < classes.size();) {
    while (start < classes.size() && IsBlank(classes[start]))
      ++start;
    size_t end = start;
    while (end < classes.size() && !IsBlank(classes[end]))
      ++end;
    const std::string one = classes.substr(start, end - start);
    if (!one.empty() && (classes_.contains(one) || elementClasses_.contains({name, one})))
      return true;
    start = end;
  }
  return false;
}

}  // namespace quire::authoring
