// The one thing of CSS that a book keeps: what `display: none` hides. Style sheets are read for
// rules whose selectors are simple (an element name, a class, or an element with a class: "p",
// ".note", "span.pagenum", several of them separated by commas) and whose declarations set
// display to none; every other rule, and what @media and the other at-rules hold, is passed over.
// An element is hidden by such a rule, by its own style attribute, or by the HTML attribute
// `hidden`.
#pragma once

#include <libxml/tree.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace quire::authoring {

class HiddenElements {
 public:
  // Takes the rules of a style sheet.
  void Read(std::string_view css);
  // Takes the rules of every <style> element under `node`.
  void ReadStyleElements(xmlNode* node);
  // Takes the rules another style sheet gave.
  void Add(const HiddenElements& other);
  bool Hides(const xmlNode* element) const;

 private:
  void Rule(std::string_view selectors, std::string_view declarations);

  std::set<std::string> elements_;
  std::set<std::string> classes_;
  std::set<std::pair<std::string, std::string>> elementClasses_;
};

// True when declarations (a rule's body or a style attribute) set display to none.
bool DisplaysNone(std::string_view declarations);

}  // namespace quire::authoring
