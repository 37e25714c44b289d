// `quire FILE…` and a pipe into `quire` where standard output is no terminal (a file or a pipe):
// what a pager does there, as cat does it. Every file's bytes go to standard output unchanged,
// in the order given, a book source and Markdown too; a book executable or a raw book image has
// no other text form and is written as its text (book_text.h). The terminal is never touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quire {

// Writes the files given, else standard input when it is a pipe or a file. Nothing when there
// is none of them (the program then writes its own book). The exit status: 1 when no file could
// be read, a book did not allow sending its text or standard output could not be written (each
// said in a line on standard error), else 0; a file that cannot be read is left out.
std::optional<int> WriteGivenFiles(std::vector<std::string> files);

}  // namespace quire
