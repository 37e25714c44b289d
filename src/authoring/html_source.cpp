/*
 * Parses a page into a libxml2 tree and hands its body, or the root when there is none, to
 * XhtmlRenderer. The order counts: the encoding is settled before the title is written, and style
 * elements are read before the rendering that uses them. The fallback title comes last, once
 * nothing else has set one.
 */
#include "authoring/html_source.h"

#include "authoring/book_metadata.h"
#include "authoring/css_hiding.h"
#include "authoring/xhtml_renderer.h"
#include "authoring/xml_tree.h"
#include "codec/text_encoding.h"

namespace quire::authoring {

namespace {

bool BeginsAsXml(std::string_view source) {
  if (source.starts_with(kUtf8ByteOrderMark)) source.remove_prefix(kUtf8ByteOrderMark.size());
  return source.starts_with("<?xml");
}

int CountElements(xmlNode* root, std::string_view name) {
  int count = 0;
  for (const xmlNode* n = root; n != nullptr; n = NextInOrder(n, root))
    count += IsElement(n, name) ? 1 : 0;
  return count;
}

}  // namespace

void WriteHtml(std::string_view source, const AuthoringOptions& options, BookWriter& writer) {
  XmlDoc doc = BeginsAsXml(source) ? ParseXml(source) : nullptr;
  // Reached without an XML declaration or after a failed XML parse; the second gets a warning.
  if (!doc) {
    if (BeginsAsXml(source)) writer.Warn(0, 0, "the page is not well-formed XML; read as HTML");
    doc = ParseHtml(source);
  }
  xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (root != nullptr) {
    writer.UseEncoding(TreeEncoding(root, options.encoding));
    if (xmlNode* head = FindElement(root, "head")) {
      if (xmlNode* title = FindElement(head, "title"))
        WriteMetadata(writer, CollapsedText(title), {}, LineOf(title));
    }
    HiddenElements hidden;
    hidden.ReadStyleElements(root);
    xmlNode* body = FindElement(root, "body");
    if (body == nullptr) body = root;
    RenderSettings settings;
    // A single h1 names the page, so sections begin at h2; with none or several they begin at h1.
    settings.lowestSection = CountElements(body, "h1") == 1 ? 2 : 1;
    settings.sectionLevels = options.sectionLevels;
    XhtmlRenderer(writer, settings, hidden).Render(body);
  }
  if (!writer.HasTitle()) writer.NameTitle(options.name);
}

}  // namespace quire::authoring
