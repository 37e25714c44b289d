#include "app/shelf.h"

#include "book/book_builder.h"

namespace quire {
namespace {

// A reading's title: its book's, a set's without the number of its first volume.
std::string ListTitle(const std::vector<ShelfBook>& books, const Reading& reading, size_t index) {
  const ShelfBook& book = books[reading.first];
  std::string title(WithoutTrailingBlanks(book.image.BookTitle()));
  if (reading.byRecords && book.record->set != 0) title = SetTitle(title, reading.count);
  if (!title.empty()) return title;
  if (!book.name.empty()) return book.name;
  return "Book " + std::to_string(index + 1);
}

}  // namespace

std::vector<Reading> ShelfReadings(const std::vector<ShelfBook>& books) {
  std::vector<const BookRecord*> records;
  for (const ShelfBook& book : books)
    records.push_back(book.record ? &*book.record : nullptr);
  return Readings(records);
}

std::vector<uint8_t> ShelfListImage(const std::vector<ShelfBook>& books,
                                    const std::vector<Reading>& readings) {
  const BookImage& first = books.front().image;
  BookBuilder list;
  list.Compressed(false)
      .Scheme(first.SchemeNumber())
      .MenuStyle(first.MenuStyle())
      .MenuColours(first.MenuColour(), first.MenuHighlight())
      .Heading(std::string(kShelfHeading));
  for (size_t i = 0; i < readings.size(); ++i)
    list.Section(ListTitle(books, readings[i], i)).Line("");
  return list.Build();
}

Shelf::Shelf(Terminal& terminal, std::vector<ShelfBook>& books, ViewerSettings settings,
             ViewerServices services, PlaceStoreMaker makePlaces)
    : terminal_(terminal),
      books_(books),
      readings_(ShelfReadings(books)),
      settings_(std::move(settings)),
      services_(services),
      makePlaces_(std::move(makePlaces)),
      places_(readings_.size()),
      viewers_(readings_.size()) {}

Shelf::List::List(Terminal& terminal, const std::vector<ShelfBook>& books,
                  const std::vector<Reading>& readings, const ViewerSettings& settings)
    : image(ShelfListImage(books, readings)),
      reading(image),
      core(terminal, reading.document, reading.rows, settings),
      menu(core),
      picker(core) {
  core.screen.Start();
  core.PadSectionTitles();
}

// The list is made only for a shelf: a single book starts as fast as it always did.
void Shelf::Run(bool openFirst) {
  if (readings_.size() == 1) {
    ReadBook(0);
    return;
  }
  List list(terminal_, books_, readings_, settings_);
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

std::unique_ptr<Viewer> Shelf::MakeViewer(const Reading& reading, ViewerSettings settings) {
  if (!reading.byRecords) {
    return std::make_unique<BookViewer>(terminal_, books_[reading.first].image, std::move(settings),
                                        services_);
  }
  std::vector<SetVolume> volumes;
  for (size_t i = reading.first; i < reading.first + reading.count; ++i)
    volumes.push_back({&books_[i].image, &*books_[i].record});
  return std::make_unique<SetViewer>(terminal_, volumes, std::move(settings), services_);
}

// On a shelf the reader's quit keys end the book, not the program: back to the shelf.
void Shelf::ReadBook(size_t index) {
  std::unique_ptr<Viewer>& viewer = viewers_[index];
  try {
    if (viewer) {
      viewer->Resume();
    } else {
      std::unique_ptr<Viewer> made = MakeViewer(readings_[index], SettingsFor(index));
      places_[index] = makePlaces_(made->core.document);
      made->core.settings.places = places_[index].get();
      viewer = std::move(made);
      viewer->Run();
    }
  } catch (const ProgramEnd& end) {
    if (!end.byReader || readings_.size() == 1) throw;
  }
  lastRead_ = index;
}

}  // namespace quire
