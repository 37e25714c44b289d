/*
 * Maps element names to roles through one constant table for each vocabulary. RoleOf picks the
 * table and searches it by halves, which works only while the names are in byte order; the
 * compiler checks that order, so a misplaced entry stops the build. IsInline then sorts the roles
 * into those that flow within a paragraph and the rest.
 */
#include "authoring/element_roles.h"

#include <algorithm>
#include <array>

namespace quire::authoring {

namespace {

// An entry that gives a role alone, such as `{Role::Link}`, keeps level 0 from ElementRole's
// default.
struct Named {
  std::string_view name;
  ElementRole role;
};

// The names are in lower case and the search is exact, so `DIV` would not be found here. The level
// is the depth for h1 to h6, and 1 for `ol` marks a numbered list. The size is part of the type
// and has to grow with each new entry.
constexpr std::array<Named, 71> kXhtml = {{
    {"a", {Role::Link}},
    {"address", {Role::Container}},
    {"article", {Role::Container}},
    {"aside", {Role::Container}},
    {"audio", {Role::Hidden}},
    {"b", {Role::Bold}},
    {"blockquote", {Role::Quote}},
    {"body", {Role::Container}},
    {"br", {Role::LineBreak}},
    {"canvas", {Role::Hidden}},
    {"center", {Role::Container}},
    {"cite", {Role::Italic}},
    {"code", {Role::Code}},
    {"datalist", {Role::Hidden}},
    {"dd", {Role::Indented}},
    {"details", {Role::Container}},
    {"dfn", {Role::Italic}},
    {"div", {Role::Container}},
    {"dl", {Role::Container}},
    {"dt", {Role::Term}},
    {"em", {Role::Italic}},
    {"embed", {Role::Hidden}},
    {"fieldset", {Role::Container}},
    {"figcaption", {Role::Container}},
    {"figure", {Role::Container}},
    {"footer", {Role::Container}},
    {"form", {Role::Container}},
    {"h1", {Role::Heading, 1}},
    {"h2", {Role::Heading, 2}},
    {"h3", {Role::Heading, 3}},
    {"h4", {Role::Heading, 4}},
    {"h5", {Role::Heading, 5}},
    {"h6", {Role::Heading, 6}},
    {"head", {Role::Hidden}},
    {"header", {Role::Container}},
    {"hgroup", {Role::Container}},
    {"hr", {Role::PageBreak}},
    {"html", {Role::Container}},
    {"i", {Role::Italic}},
    {"iframe", {Role::Hidden}},
    {"img", {Role::Image}},
    {"ins", {Role::Underline}},
    {"kbd", {Role::Code}},
    {"li", {Role::ListItem}},
    {"listing", {Role::Preformatted}},
    {"main", {Role::Container}},
    {"menu", {Role::List}},
    {"nav", {Role::Container}},
    {"noframes", {Role::Hidden}},
    {"object", {Role::Hidden}},
    {"ol", {Role::List, 1}},
    {"p", {Role::Paragraph}},
    {"plaintext", {Role::Preformatted}},
    {"pre", {Role::Preformatted}},
    {"samp", {Role::Code}},
    {"script", {Role::Hidden}},
    {"section", {Role::Container}},
    {"select", {Role::Hidden}},
    {"strong", {Role::Bold}},
    {"style", {Role::Hidden}},
    {"summary", {Role::Container}},
    {"svg", {Role::Hidden}},
    {"table", {Role::Table}},
    {"template", {Role::Hidden}},
    {"textarea", {Role::Hidden}},
    {"title", {Role::Hidden}},
    {"tt", {Role::Code}},
    {"u", {Role::Underline}},
    {"ul", {Role::List}},
    {"var", {Role::Italic}},
    {"video", {Role::Hidden}},
}};

// The same name can mean something else than in XHTML: `cite` is a quote here and italic there,
// and `title` is shown here and hidden there. `FictionBook` stands first because capitals sort
// before small letters.
constexpr std::array<Named, 24> kFb2 = {{
    {"FictionBook", {Role::Container}},
    {"a", {Role::Link}},
    {"annotation", {Role::Indented}},
    {"binary", {Role::Hidden}},
    {"body", {Role::Container}},
    {"cite", {Role::Quote}},
    {"code", {Role::Code}},
    {"date", {Role::Paragraph}},
    {"description", {Role::Hidden}},
    {"emphasis", {Role::Italic}},
    {"empty-line", {Role::BlankLine}},
    {"epigraph", {Role::Indented}},
    {"image", {Role::Image}},
    {"p", {Role::Paragraph}},
    {"poem", {Role::Indented}},
    {"section", {Role::Section}},
    {"stanza", {Role::Stanza}},
    {"strong", {Role::Bold}},
    {"subtitle", {Role::Term}},
    {"table", {Role::Table}},
    {"text-author", {Role::Paragraph}},
    {"title", {Role::Title}},
    {"u", {Role::Underline}},
    {"v", {Role::Paragraph}},
}};

template <size_t N>
constexpr bool Sorted(const std::array<Named, N>& table) {
  // The strict comparison refuses a name entered twice as well. It also catches a size set too
  // large: the unfilled entries at the end have empty names, which sort before the last real one.
  for (size_t i = 1; i < N; ++i)
    if (!(table[i - 1].name < table[i].name)) return false;
  return true;
}
static_assert(Sorted(kXhtml) && Sorted(kFb2));

}  // namespace

ElementRole RoleOf(Vocabulary vocabulary, std::string_view name) {
  // The lambda is generic because the two tables differ in size and so in type.
  const auto find = [name](const auto& table) {
    const auto found =
        std::lower_bound(table.begin(), table.end(), name,
                         [](const Named& n, std::string_view value) { return n.name < value; });
    // lower_bound gives the first name not less than the one sought, so the names still have to be
    // compared: `span` lands on `strong` and becomes a plain inline element. `wbr` sorts after
    // `video` and lands on the end, which must be tested before it is read.
    return found != table.end() && found->name == name ? found->role : ElementRole{};
  };
  return vocabulary == Vocabulary::Xhtml ? find(kXhtml) : find(kFb2);
}

bool IsInline(Role role) {
  switch (role) {
    case Role::Inline:
    case Role::LineBreak:
    case Role::Italic:
    case Role::Bold:
    case Role::Underline:
    case Role::Code:
    case Role::Link:
    case Role::Image:
      return true;
    // Hidden gives false too, so a false answer does not mean that the element shows a block. A
    // role added to the enum counts as not inline until it is listed above.
    default:
      return false;
  }
}

}  // namespace quire::authoring
