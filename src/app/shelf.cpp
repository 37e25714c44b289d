/*
 * Runs one book directly, or shows a list of several and moves between it and the books. The list
 * is itself a small book image, built with one section per book and shown by the same viewer core.
 * Run alternates ChooseBook, which yields an index, and ReadBook, which opens or resumes the
 * viewer kept at that index. Books, place stores and viewers share that index, so the order of the
 * books must not change while the shelf runs.
 */
#include "app/shelf.h"

#include "book/book_builder.h"

namespace quire {
namespace {

// What the list reads of a book: its own header facts, or a text's.
struct ListFacts {
  std::string title;
  uint8_t scheme, menuStyle, menuColour, menuHighlight;
};

ListFacts FactsOf(const ShelfBook& book) {
  if (book.image) {
    const BookImage& image = *book.image;
    return {image.BookTitle(), image.SchemeNumber(), image.MenuStyle(), image.MenuColour(),
            image.MenuHighlight()};
  }
  // Without an image the book must have a reading, which is dereferenced unchecked.
  const Document& text = book.reading->document();
  return {text.BookTitle(), text.SchemeNumber(), text.MenuStyle(), text.MenuColour(),
          text.MenuHighlight()};
}

// A title made only of blanks counts as empty; with no name either, index 0 gives "Book 1".
std::string ListTitle(const ShelfBook& book, size_t index) {
  if (std::string title(WithoutTrailingBlanks(FactsOf(book).title)); !title.empty()) return title;
  if (!book.name.empty()) return book.name;
  return "Book " + std::to_string(index + 1);
}

}  // namespace

// Needs at least one book, as the first one's colours and menu style serve for the whole list.
// Sections follow shelf order, which ChooseBook relies on to turn a section into an index.
std::vector<uint8_t> ShelfListImage(const std::vector<ShelfBook>& books) {
  const ListFacts first = FactsOf(books.front());
  BookBuilder list;
  list.Compressed(false)
      .Scheme(first.scheme)
      .MenuStyle(first.menuStyle)
      .MenuColours(first.menuColour, first.menuHighlight)
      .Heading(std::string(kShelfHeading));
  for (size_t i = 0; i < books.size(); ++i)
    list.Section(ListTitle(books[i], i)).Line("");
  return list.Build();
}

Shelf::Shelf(Terminal& terminal, std::vector<ShelfBook>& books, ViewerSettings settings,
             ViewerServices services, PlaceStoreMaker makePlaces)
    : terminal_(terminal),
      books_(books),
      settings_(std::move(settings)),
      services_(services),
      makePlaces_(std::move(makePlaces)),
      places_(books.size()),
      viewers_(books.size()) {}

Shelf::List::List(Terminal& terminal, const std::vector<ShelfBook>& books,
                  const ViewerSettings& settings)
    : image(ShelfListImage(books)),
      reading(image),
      core(terminal, reading.book, reading.composer, settings),
      menu(core),
      picker(core) {
  core.screen.Start();
  core.PadSectionTitles();
}

// The list is made only for a shelf: a single book starts as fast as it always did.
void Shelf::Run(bool openFirst) {
  if (books_.size() == 1) {
    ReadBook(0);
    return;
  }
  List list(terminal_, books_, settings_);
  if (openFirst) ReadBook(0);
  // Only an exception leaves this loop, such as the ProgramEnd that ReadBook passes on.
  for (;;)
    ReadBook(ChooseBook(list));
}

size_t Shelf::ChooseBook(List& list) {
  Console& console = list.core.screen.console;
  list.core.TakeLeastSize();
  console.SetTextMode(console.VideoMode(), false);
  list.core.ResetTextScreen();
  const MenuColours colours = list.menu.ChooseColours();
  for (;;) {
    list.core.screen.output.FillRect(1, 1, kScreenColumns, list.core.ScreenRows(), colours.fg,
                                     colours.bg, ' ');
    list.picker.RunPickList(colours, list.menu.SelectedSection);
    if (list.core.screen.keyboard.PromptKey != kEsc) {
      // Sections count from 1 and books from 0: section 3 is books_[2].
      return static_cast<size_t>(list.menu.SelectedSection - 1);
    }
    // Esc goes back to the book last read; before any has been read, the list is drawn again.
    if (lastRead_) return *lastRead_;
  }
}

// On a shelf the reader's quit keys end the book, not the program: back to the shelf.
void Shelf::ReadBook(size_t index) {
  std::unique_ptr<Viewer>& viewer = viewers_[index];
  ShelfBook& book = books_[index];
  try {
    if (viewer) {
      viewer->Resume();
    } else {
      std::unique_ptr<Viewer> made =
          book.image ? std::make_unique<BookViewer>(terminal_, *book.image, settings_, services_)
                     : std::make_unique<Viewer>(terminal_, book.reading->document(),
                                                book.reading->rows(), settings_, services_);
      places_[index] = makePlaces_(made->core.document);
      // The settings hold a bare pointer, so places_ keeps the store alive for the viewer.
      made->core.settings.places = places_[index].get();
      // Stored before Run, so that a viewer left through ProgramEnd is still there to resume.
      viewer = std::move(made);
      viewer->Run();
    }
  } catch (const ProgramEnd& end) {
    if (!end.byReader || books_.size() == 1) throw;
  }
  lastRead_ = index;
}

}  // namespace quire
