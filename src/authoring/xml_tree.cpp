/*
 * Parses XML or HTML bytes into a libxml2 tree and walks it for the renderers. The parse functions
 * return an owning XmlDoc, while the nodes and views taken from it point into its memory and must
 * not outlive it. NextInOrder is the walk beneath FindElement and CollapsedText, and NodeText is
 * the one place where a node becomes text, for attribute values as well as content.
 */
#include "authoring/xml_tree.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <climits>

#include "codec/cp437.h"
#include "codec/text_encoding.h"

namespace quire::authoring {

namespace {

// Never XML_PARSE_NOENT (entities expanded), XML_PARSE_DTDLOAD, XML_PARSE_DTDATTR,
// XML_PARSE_XINCLUDE or XML_PARSE_HUGE; libxml2's errors go to no stream.
constexpr int kXmlOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
constexpr int kHtmlOptions = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;

const char* Chars(const xmlChar* text) {
  return reinterpret_cast<const char*>(text);
}

bool IsXmlBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// An empty name matches any element, which gives FirstChild and NextSibling their default.
bool Named(const xmlNode* node, std::string_view name) {
  return node->type == XML_ELEMENT_NODE && (name.empty() || NameOf(node) == name);
}

}  // namespace

// Goes down to the first child, else to the next sibling, else climbs until an ancestor has one.
// Reaching `root` ends the walk, so its own siblings are never visited. The child of an entity
// reference is the entity's declaration, which belongs to the DTD: entering it would lead the walk
// out of `root`.
const xmlNode* NextInOrder(const xmlNode* node, const xmlNode* root, bool enter) {
  if (enter && node->type != XML_ENTITY_REF_NODE && node->children != nullptr)
    return node->children;
  for (; node != root && node != nullptr; node = node->parent) {
    if (node->next != nullptr) return node->next;
  }
  return nullptr;
}

XmlDoc ParseXml(std::string_view bytes, bool recover) {
  // libxml2 takes the size as an int, so longer input is refused before the cast could cut it.
  if (bytes.size() > INT_MAX) return nullptr;
  xmlInitParser();
  return XmlDoc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                              kXmlOptions | (recover ? XML_PARSE_RECOVER : 0)));
}

XmlDoc ParseHtml(std::string_view bytes) {
  if (bytes.size() > INT_MAX) return nullptr;
  xmlInitParser();
  // An encoding given here overrides the one the page declares, so a page in valid UTF-8 is read
  // as such even when its meta element names another.
  const char* encoding = FirstNonUtf8(bytes) == std::string_view::npos ? "UTF-8" : nullptr;
  return XmlDoc(htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, encoding,
                               kHtmlOptions));
}

std::string_view LocalName(const xmlChar* qualified) {
  if (qualified == nullptr) return {};
  const std::string_view name = Chars(qualified);
  // The HTML parser knows no namespaces and leaves a prefix in the name, so it is cut off here.
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view NameOf(const xmlNode* node) {
  return LocalName(node->name);
}

bool IsElement(const xmlNode* node, std::string_view name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE && NameOf(node) == name;
}

std::optional<std::string> Attribute(const xmlNode* node, std::string_view name) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return std::nullopt;
  for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    if (LocalName(a->name) != name) continue;
    std::string value, buffer;
    // With entities unexpanded, a value such as "a&nbsp;b" may be several nodes, joined here. An
    // attribute without a value gives an empty string, not nullopt.
    for (const xmlNode* c = a->children; c != nullptr; c = c->next)
      value += NodeText(c, buffer);
    return value;
  }
  return std::nullopt;
}

xmlNode* FirstChild(const xmlNode* node, std::string_view name) {
  for (xmlNode* c = node != nullptr ? node->children : nullptr; c != nullptr; c = c->next) {
    if (Named(c, name)) return c;
  }
  return nullptr;
}

xmlNode* NextSibling(const xmlNode* node, std::string_view name) {
  for (xmlNode* c = node->next; c != nullptr; c = c->next) {
    if (Named(c, name)) return c;
  }
  return nullptr;
}

xmlNode* FindElement(const xmlNode* node, std::string_view name) {
  for (const xmlNode* n = node; n != nullptr; n = NextInOrder(n, node, true)) {
    if (Named(n, name)) return const_cast<xmlNode*>(n);
  }
  return nullptr;
}

// The view points into the tree, or into `buffer` for an entity, and then holds only until the
// buffer is next changed. "nbsp" gives the two bytes C2 A0.
std::string_view NodeText(const xmlNode* node, std::string& buffer) {
  if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) &&
      node->content != nullptr) {
    return Chars(node->content);
  }
  if (node->type != XML_ENTITY_REF_NODE || node->name == nullptr) return {};
  const htmlEntityDesc* entity = htmlEntityLookup(node->name);
  if (entity == nullptr) return {};
  buffer.clear();
  AppendUtf8(buffer, static_cast<char32_t>(entity->value));
  return buffer;
}

std::string CollapsedText(const xmlNode* node) {
  std::string text, buffer;
  // Everything is appended to one string, so blanks on both sides of a node border merge: "a " and
  // " b" give "a b". At most one blank can be left at the end.
  for (const xmlNode* n = node; n != nullptr; n = NextInOrder(n, node, true))
    AppendCollapsed(text, NodeText(n, buffer));
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void AppendCollapsed(std::string& out, std::string_view text) {
  for (const char c : text) {
    // A no-break space is not XML white space and is kept.
    if (!IsXmlBlank(c)) {
      out.push_back(c);
    } else if (!out.empty() && out.back() != ' ') {
      out.push_back(' ');
    }
  }
}

// libxml2 gives -1 for a node whose line it does not know; that becomes 1.
int LineOf(const xmlNode* node) {
  const long line = xmlGetLineNo(node);
  return line < 1 ? 1 : line > INT_MAX ? INT_MAX : static_cast<int>(line);
}

}  // namespace quire::authoring
