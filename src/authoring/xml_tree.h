// Documents read through libxml2, safely: no network, no DTD loaded, entities never expanded
// (an entity reference stays a node, and only the HTML character entities are read by their
// names: "&nbsp;" is U+00A0), no external file read, and libxml2's limits on depth and on the
// size of a text kept. Names are compared without namespace prefixes, so that "dc:title",
// "opf:item" and an element in the default namespace read alike.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quire::authoring {

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

// A well-formed XML document; nothing when it is not well-formed. With `recover`, libxml2 reads
// on past the faults instead and keeps what it could read (nothing only when that is nothing).
// The encoding is the one the document declares (UTF-8 unless it declares another).
XmlDoc ParseXml(std::string_view bytes, bool recover = false);

// A document read by libxml2's HTML parser, which takes any text: in UTF-8 when the bytes are
// valid UTF-8, else in the encoding the document declares (ISO-8859-1 when it declares none).
XmlDoc ParseHtml(std::string_view bytes);

// The local name of an element or attribute, without its prefix ("epub:type" is "type").
std::string_view LocalName(const xmlChar* qualified);
std::string_view NameOf(const xmlNode* node);
bool IsElement(const xmlNode* node, std::string_view name);

// The value of the attribute of this local name (any namespace); nothing when there is none.
std::optional<std::string> Attribute(const xmlNode* node, std::string_view name);

// The first child element of this name, or of any name when the name is empty; nullptr when none.
xmlNode* FirstChild(const xmlNode* node, std::string_view name = {});
// The next sibling element of this name (any when empty) after `node`.
xmlNode* NextSibling(const xmlNode* node, std::string_view name = {});
// The node after `node` in document order within `root` (nullptr after the last), past `node`'s
// children unless `enter`; an entity reference's children are never entered.
const xmlNode* NextInOrder(const xmlNode* node, const xmlNode* root, bool enter = true);
// The first element of this name at or under `node`, in document order; nullptr when none.
xmlNode* FindElement(const xmlNode* node, std::string_view name);

// The text of a text node, a CDATA section or an HTML character entity reference; empty for
// every other node (another entity reference is never expanded).
std::string_view NodeText(const xmlNode* node, std::string& buffer);
// The text under a node, its runs of blanks, tabs and line ends as one blank, trimmed.
std::string CollapsedText(const xmlNode* node);
// Runs of XML white space as one blank, appended; a blank is never appended after a blank or to
// empty text.
void AppendCollapsed(std::string& out, std::string_view text);

// The line of a node in its document, at least 1.
int LineOf(const xmlNode* node);

}  // namespace quire::authoring
