// Shelves on the command line: several books in one book section, each known by the name of the
// file it was made from, and the ways to take them out again.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_loader.h"

namespace quire::authoring {

// A book as a shelf holds it: its image and the name of the file it was made from (none for
// standard input, "-"). The name is the file's base name in code page 437 (a character without a
// form there as "?"), or in UTF-8 when a letter of it has no code page 437 form but "?"
// (authoring/text_encoding.h); either cut to kNameLength bytes, between two characters.
AttachedBook ShelfBook(ImageBytes image, const std::string& path);
// The name in code page 437 always, as a code page 437 name table holds it.
std::string ShelfName(const std::string& path);
// Gives a book the name of the file at `path`, as ShelfBook does.
void NameFromFile(AttachedBook& book, const std::string& path);

// Refuses a shelf of more books than the viewer's list shows at once.
void CheckShelfSize(size_t count);

// Writes every book to DIR/book01.img, DIR/book02.img, ... in their order (DIR made when it does
// not exist), a book's record beside its image (DIR/book01.rec), and returns the images' paths.
// Never a name taken from the file: a shelf from outside cannot choose where its images go.
std::vector<std::string> ExtractAll(const std::vector<AttachedBook>& books, const std::string& dir);

// Where the record of the image at `path` lies: the path with ".rec" for its ".img", or with
// ".rec" added.
std::string RecordPath(const std::string& path);

// The record file beside the image at `path` (RecordPath), read for this image by the program
// `reader` (named in the message of a read that fails); nothing when there is none.
std::optional<RecordFileRead> RecordBeside(const std::string& path, std::span<const uint8_t> image,
                                           std::string_view reader);

// The listing of the books: one book's as it is; on a shelf, the list of its books, then each
// book's listing under the line "Book N of COUNT: NAME". A book's record is listed after its
// lines: "Volume K of N of set S" and its headings, "Heading LINE LEVEL "TITLE"".
std::string DumpBooks(const std::vector<AttachedBook>& books);

}  // namespace quire::authoring
