#include "app/shelf.h"

#include "book/book_builder.h"

namespace quire {
namespace {

std::string ListTitle(const ShelfBook& book, size_t index) {
  if (std::string title(WithoutTrailingBlanks(book.image.BookTitle())); !title.empty())
    return title;
  if (!book.name.empty()) return book.name;
  return "Book " + std::to_string(index + 1);
}

}  // namespace

std::vector<uint8_t> ShelfListImage(const std::vector<ShelfBook>& books) {
  const BookImage& first = books.front().image;
  BookBuilder list;
  list.Compressed(false)
      .Scheme(first.SchemeNumber())
      .MenuStyle(first.MenuStyle())
      .MenuColours(first.MenuColour(), first.MenuHighlight())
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
      core(terminal, reading.document, reading.rows, settings),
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
  if (openFirst) {
    ReadBook(0);
  } else {
    ShowNotices(list);
  }
  for (;;)
    ReadBook(ChooseBook(list));
}

ViewerSettings Shelf::SettingsFor(size_t index) const {
  ViewerSettings settings = settings_;
  if (index != 0 || viewers_[0]) {
    settings.startLine = 0;
    settings.startFind.clear();
    settings.notices.clear();
  }
  return settings;
}

// On the screen of the shelf's colours that the list is drawn on.
void Shelf::ShowNotices(List& list) {
  if (settings_.notices.empty()) return;
  list.core.ResetTextScreen();
  const MenuColours colours = list.menu.ChooseColours();
  list.core.screen.output.FillRect(1, 1, kScreenColumns, list.core.ScreenRows(), colours.fg,
                                   colours.bg, ' ');
  for (const std::string& notice : settings_.notices) {
    list.core.screen.keyboard.ClearBottomLine();
    list.core.status.MessageAndWait(notice);
  }
  settings_.notices.clear();
}

size_t Shelf::ChooseBook(List& list) {
  Console& console = list.core.screen.console;
  console.SetTextMode(console.VideoMode(), false);
  list.core.ResetTextScreen();
  const MenuColours colours = list.menu.ChooseColours();
  for (;;) {
    list.core.screen.output.FillRect(1, 1, kScreenColumns, list.core.ScreenRows(), colours.fg,
                                     colours.bg, ' ');
    list.picker.RunPickList(colours, list.menu.SelectedSection);
    if (list.core.screen.keyboard.PromptKey != kEsc) {
      return static_cast<size_t>(list.menu.SelectedSection - 1);
    }
    if (lastRead_) return *lastRead_;
  }
}

// On a shelf the reader's quit keys end the book, not the program: back to the shelf.
void Shelf::ReadBook(size_t index) {
  std::unique_ptr<BookViewer>& viewer = viewers_[index];
  try {
    if (viewer) {
      viewer->Resume();
    } else {
      auto made = std::make_unique<BookViewer>(terminal_, books_[index].image, SettingsFor(index),
                                               services_);
      places_[index] = makePlaces_(made->document);
      made->core.settings.places = places_[index].get();
      viewer = std::move(made);
      viewer->Run();
    }
  } catch (const ProgramEnd& end) {
    if (!end.byReader || books_.size() == 1) throw;
  }
  lastRead_ = index;
}

}  // namespace quire
