// Sources written for other readers: Markdown and plain text. The kind of a source comes from
// --from or from the file's extension, and the options that shape such a book come with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/book_writer.h"

namespace quire::authoring {

enum class SourceKind { Book, Markdown, Text };

// The options of every source (strict) and those that shape a Markdown or plain-text book.
struct AuthoringOptions : CompileOptions {
  std::string name;            // the title when the source gives none
  int sectionLevels = 2;       // Markdown: headings of levels 1 to this start sections
  std::string sectionPattern;  // plain text: lines that match start sections; empty: none
  bool verbatim = false;       // plain text: lines kept as they are, not reflowed
  bool volumes = false;        // a source too long for one book makes several (volumes)
  // Markdown: malformed UTF-8 shown byte for byte in code page 437, with one warning, rather than
  // each sequence an error; a reader shows what it can.
  bool malformedAsCp437 = false;
};

// The name of a source read from the path: the file's name without its extension; none for
// standard input ("-").
std::string SourceName(const std::string& path);

// The kind that the extension of the path names, in either case: .qb a book source, .md and
// .markdown Markdown, .txt plain text; nothing for any other extension or none.
std::optional<SourceKind> KindOfExtension(const std::string& path);

// The kind that --from names ("markdown", "text", "book"), or without it the kind of the path's
// extension, and for any other path (standard input, "-", too) a book source. A word --from does
// not know is a std::invalid_argument.
SourceKind KindOf(const std::string& path, const std::optional<std::string>& from);

// The options for a source of this kind from --sections and --verbatim, its name the
// SourceName of the path; std::invalid_argument when one does not belong to the kind or its value
// is wrong.
AuthoringOptions MakeAuthoringOptions(SourceKind kind, const std::string& path,
                                      const std::optional<std::string>& sections, bool verbatim);

// Writes a source that is no book source into a book: WriteMarkdown, WriteText, or
// WriteShownText for a text as a terminal shows it.
using SourceWriter = void (*)(std::string_view source, const AuthoringOptions& options,
                              BookWriter& writer);

// Compiles a source that `write` writes, a book source when it is null: its book, or with
// options.volumes as many books as it needs (authoring/volumes.h), the warnings with the first.
// Errors are SourceErrors for every kind.
std::vector<CompiledBook> CompileWith(SourceWriter write, std::string_view source,
                                      const AuthoringOptions& options);

// CompileWith the writer of the kind.
std::vector<CompiledBook> CompileSource(SourceKind kind, std::string_view source,
                                        const AuthoringOptions& options);

}  // namespace quire::authoring
