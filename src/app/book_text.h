// The books written as text where standard output is no terminal (a file or a pipe): a book has
// no other text form, so each is written whole as send to file writes it, in the characters and
// line ends of QUIRE_TEXT, one after another.
#pragma once

#include <string>
#include <vector>

#include "book/book_loader.h"

namespace quire {

// Writes the books' text on standard output and gives the exit status: 0, or 1 after one line
// on standard error when a book does not allow sending its text (nothing is written then) or a
// write fails. `name` names a single book in the message, BookOnShelf one of several.
int WriteBooksAsText(std::vector<AttachedBook>& books, const std::string& name);

}  // namespace quire
