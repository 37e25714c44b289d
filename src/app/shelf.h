// A shelf: several books in one executable. With two or more books the program starts on the
// shelf, a pick list of the books' titles in the look of the section menu (its layouts and keys,
// the colours of the first book's menu); Enter opens a book, which then runs as a book executable
// of it would, until one of the ways that would end that program brings the reader back to the
// shelf. On the shelf "Q" and a yes to its quit box end the program. Each book's Viewer lives as
// long as the shelf, so that its view, bookmark and find text are there when it is opened again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/viewer.h"
#include "menu/pick_list.h"
#include "menu/section_menu.h"

namespace quire {

inline constexpr std::string_view kShelfHeading = "Choose a book";

// A book on the shelf: its image, or a text already open (a document with its composer), and the
// name of the file it was made from (listed for a book without a title).
struct ShelfBook {
  ShelfBook(BookImage book, std::string bookName)
      : image(std::move(book)), name(std::move(bookName)) {}
  ShelfBook(std::unique_ptr<Reading> text, std::string textName)
      : reading(std::move(text)), name(std::move(textName)) {}

  std::optional<BookImage> image;
  std::unique_ptr<Reading> reading;
  std::string name;
};

// Makes the store of a book's place from its document's key, when the book is first opened (so
// that a shelf starts without digesting every image).
using PlaceStoreMaker = std::function<std::unique_ptr<PlaceStore>(const Document&)>;

// The shelf's list as a book of its own: one section per book, titled by the book's title (else
// its name, else "Book N"), under the heading "Choose a book", in the menu style and colours of
// the first book (a text's are the defaults of a text).
std::vector<uint8_t> ShelfListImage(const std::vector<ShelfBook>& books);

class Shelf {
 public:
  // The books must outlive the shelf; settings.places is replaced by each book's own.
  Shelf(Terminal& terminal, std::vector<ShelfBook>& books, ViewerSettings settings,
        ViewerServices services, PlaceStoreMaker makePlaces);
  Shelf(const Shelf&) = delete;
  Shelf& operator=(const Shelf&) = delete;

  // A single book runs as Viewer::Run runs it. Several: the shelf, until the reader ends the
  // program there or a book's program fails; both throw ProgramEnd. With openFirst the first
  // book opens at once, the shelf one "Q" away.
  void Run(bool openFirst = false);

 private:
  // The list on the screen: its book, and the core and menu that show it.
  struct List {
    List(Terminal& terminal, const std::vector<ShelfBook>& books, const ViewerSettings& settings);
    BookImage image;
    BookReading reading;
    ViewerCore core;
    SectionMenu menu;
    PickList picker;
  };

  // The index of the book to open; "C" goes back to the book last read, when there is one.
  size_t ChooseBook(List& list);
  void ReadBook(size_t index);

  Terminal& terminal_;
  std::vector<ShelfBook>& books_;
  ViewerSettings settings_;
  ViewerServices services_;
  PlaceStoreMaker makePlaces_;
  std::vector<std::unique_ptr<PlaceStore>> places_;  // outlive the viewers that use them
  std::vector<std::unique_ptr<Viewer>> viewers_;
  std::optional<size_t> lastRead_;
};

}  // namespace quire
