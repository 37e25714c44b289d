/*
 * Names the books of a shelf after their files, writes them out to a directory, finds the record
 * kept beside an image, and lists books as text. Names pass through BaseName, which decodes the
 * file name, and Named, which encodes and cuts it. ExtractAll and RecordBeside both take a
 * record's path from RecordPath, so a record written beside an image is found again under the same
 * name.
 */
#include "authoring/shelf.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "authoring/book_dump.h"
#include "authoring/book_encoding.h"
#include "authoring/source_error.h"
#include "authoring/source_text.h"
#include "book/book_image.h"
#include "codec/cp437.h"
#include "platform/whole_file.h"

namespace quire::authoring {
namespace {

// Counts from 1 with at least two digits: index 0 gives book01.img and index 99 gives book100.img.
std::string Numbered(size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "book%02zu.img", index + 1);
  return name;
}

// The record's lines of a listing, its titles in the book's encoding; nothing for a book without
// one.
std::string DumpRecord(const std::optional<BookRecord>& record, TextEncoding encoding) {
  if (!record) return "";
  std::string text;
  // A set of 0 means the book belongs to no set; its headings are still listed.
  if (record->set != 0) {
    char set[16];
    std::snprintf(set, sizeof set, "%08X", record->set);
    text += "Volume " + std::to_string(record->volume) + " of " + std::to_string(record->volumes) +
            " of set " + set + "\n";
  }
  for (const RecordHeading& heading : record->headings) {
    text += "Heading " + std::to_string(heading.line) + " " + std::to_string(heading.level) +
            " \"" + ShownBookText(heading.title, encoding) + "\"\n";
  }
  return text;
}

// The characters of a file's base name; a malformed sequence is read as "?".
std::u32string BaseName(const std::string& path) {
  if (path == "-") return {};
  // Faults in the file name are collected here and dropped, so an odd name does not stop the book
  // from being taken.
  SourceReport unreported;
  return DecodeUtf8(0, std::filesystem::path(path).filename().string(), unreported).chars;
}

// A name in the encoding, a control character as "?", cut to kNameLength bytes.
std::string Named(const std::u32string& chars, TextEncoding encoding) {
  std::string name;
  for (const char32_t c : chars) {
    const bool control = c < U' ' || (c >= 0x7F && c <= 0x9F);
    if (encoding == TextEncoding::Utf8) {
      name += control ? "?" : Utf8(std::u32string_view(&c, 1));
    } else {
      // Characters below 20h are turned away before the lookup; they and characters without a byte
      // in the code page become "?".
      const auto byte = c < U' ' ? std::nullopt : Cp437FromUnicode(c);
      name.push_back(static_cast<char>(byte.value_or('?')));
    }
  }
  // The length comes from WholeCharacters so that the cut does not split a UTF-8 character; the
  // name may therefore end a few bytes short of the limit.
  name.resize(WholeCharacters(name, kNameLength, INT_MAX, encoding));
  return name;
}

}  // namespace

std::string ShelfName(const std::string& path) {
  return Named(BaseName(path), TextEncoding::Cp437);
}

AttachedBook ShelfBook(ImageBytes image, const std::string& path) {
  AttachedBook book{std::move(image), {}, false};
  NameFromFile(book, path);
  return book;
}

// Sets the name and its encoding flag together, because DumpBooks decodes the name by the flag.
// One character that needs UTF-8 puts the whole name in UTF-8; otherwise it is code page 437.
void NameFromFile(AttachedBook& book, const std::string& path) {
  const std::u32string chars = BaseName(path);
  book.utf8Name = std::any_of(chars.begin(), chars.end(), NeedsUtf8);
  book.name = Named(chars, book.utf8Name ? TextEncoding::Utf8 : TextEncoding::Cp437);
}

void CheckShelfSize(size_t count) {
  if (count > kMostShelfBooks) {
    throw std::runtime_error("a shelf holds at most " + std::to_string(kMostShelfBooks) +
                             " books; " + std::to_string(count) + " given");
  }
}

std::vector<std::string> ExtractAll(const std::vector<AttachedBook>& books,
                                    const std::string& dir) {
  std::error_code error;
  // The error is not looked at, since the directory may already exist; the test on the next line
  // decides. Only the last level is created, so the parent must exist.
  std::filesystem::create_directory(dir, error);
  if (!std::filesystem::is_directory(dir)) throw std::runtime_error(dir + ": not a directory");
  std::vector<std::string> written;
  for (size_t i = 0; i < books.size(); ++i) {
    written.push_back((std::filesystem::path(dir) / Numbered(i)).string());
    WriteFileAtomically(written.back(), books[i].image, false);
    // The record goes next to its image, but only image paths are returned to the caller.
    if (books[i].record) {
      WriteFileAtomically(RecordPath(written.back()), RecordFile(*books[i].record, books[i].image),
                          false);
    }
  }
  return written;
}

// Replaces a final ".img" and otherwise appends: "book01.img" gives "book01.rec", "novel.bin"
// gives "novel.bin.rec". The match is case-sensitive, so "A.IMG" gives "A.IMG.rec".
std::string RecordPath(const std::string& path) {
  const std::string image = ".img";
  if (path.ends_with(image)) return path.substr(0, path.size() - image.size()) + ".rec";
  return path + ".rec";
}

// No regular file at the record's path means no record, and the error code makes a failed lookup
// count the same instead of throwing. A file that is there is read and handed to ReadRecordFile
// together with the image.
std::optional<RecordFileRead> RecordBeside(const std::string& path, std::span<const uint8_t> image,
                                           std::string_view reader) {
  const std::string recordPath = RecordPath(path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(recordPath, error)) return std::nullopt;
  return ReadRecordFile(ReadFileBytes(recordPath, reader), image);
}

std::string DumpBooks(const std::vector<AttachedBook>& books) {
  // A single book is listed without the shelf's heading, and its name is not shown.
  if (books.size() == 1) {
    const BookImage book(books[0].image);
    return DumpImage(book) + DumpRecord(books[0].record, book.Encoding());
  }
  const std::string count = std::to_string(books.size());
  std::string list = "Shelf of " + count + " books\n";
  // Kept apart from `list` so that one pass over the books can put all the index lines ahead of
  // the first dump.
  std::string dumps;
  for (size_t i = 0; i < books.size(); ++i) {
    const BookImage book(books[i].image);
    const std::string which = std::to_string(i + 1);
    // The name has an encoding of its own, told by utf8Name, which may differ from the book's
    // encoding used for the title.
    const std::string name =
        ShownBookText(books[i].name, books[i].utf8Name ? TextEncoding::Utf8 : TextEncoding::Cp437);
    const std::string title =
        ShownBookText(WithoutTrailingBlanks(book.BookTitle()), book.Encoding());
    list += which + " \"" + name + "\" \"" + title + "\"\n";
    dumps += "\nBook " + which + " of " + count + ": " + name + "\n" + DumpImage(book) +
             DumpRecord(books[i].record, book.Encoding());
  }
  return list + dumps;
}

}  // namespace quire::authoring
