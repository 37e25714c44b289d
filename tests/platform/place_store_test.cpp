// The reader's places on disk: a record per book that survives the store, records that do not
// belong ignored and replaced, nothing written where nothing can be, the directory from the
// environment, the limit on kept records, and the write a signal makes.
#include "platform/place_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quire::testing {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kBook = 0x0123456789abcdefull;
// The record's file name is the digest as 16 lower-case hex digits, with the leading zero kept.
constexpr const char* kRecordName = "0123456789abcdef";

// Builds the exact bytes of a record. The fields are strings so that tests can also put in values
// no number could give, such as "12a" or "+12".
std::string RecordText(const std::string& digest, const std::string& top,
                       const std::string& offset) {
  return "quire place 1\nbook " + digest + "\ntop " + top + "\nhoffset " + offset + "\n";
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified, so the names are sorted before they are compared. Names with a
  // leading dot are listed too, which makes leftover temporary files visible.
  std::sort(names.begin(), names.end());
  return names;
}

// Saves through a store that is destroyed on return, so a later RecordedPlace from a new store has
// to come from the disk. KeepReady only sets the place; SaveReadyRecord writes it.
void Save(const std::optional<std::string>& dir, uint64_t book, ReadingPlace place) {
  DiskPlaceStore store(dir, book);
  store.KeepReady(place);
  store.SaveReadyRecord();
}

TEST(PlaceStore, RecordSurvivesTheStoreAndBelongsToItsBookOnly) {
  TempDir temp;
  // None of these three directories exists yet; the first save has to make them.
  const std::string dir = temp.Path("state/quire/places");
  EXPECT_FALSE(DiskPlaceStore(dir, kBook).RecordedPlace()) << "no record yet";

  DiskPlaceStore store(dir, kBook);
  // The second place replaces the first while both wait, so one save writes only 1234 and 17.
  store.KeepReady({40, 0});
  store.KeepReady({1234, 17});
  store.SaveReadyRecord();
  EXPECT_EQ(DiskPlaceStore(dir, kBook).RecordedPlace(), (ReadingPlace{1234, 17})) << "the last";
  EXPECT_FALSE(DiskPlaceStore(dir, kBook + 1).RecordedPlace()) << "another book";
  EXPECT_EQ(Entries(dir), std::vector<std::string>{kRecordName}) << "no temporary file left";
  EXPECT_EQ(FileBytes(dir + "/" + kRecordName), RecordText(kRecordName, "1234", "17"));
  // The directory must be 0700 and the record 0600, so that other users can neither list nor read
  // the places.
  EXPECT_EQ(fs::status(dir).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(dir + "/" + kRecordName).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);

  // Both books share the directory but not a file, so saving one may not disturb the other.
  Save(dir, kBook + 1, {7, 0});
  EXPECT_EQ(DiskPlaceStore(dir, kBook).RecordedPlace(), (ReadingPlace{1234, 17}));
  EXPECT_EQ(DiskPlaceStore(dir, kBook + 1).RecordedPlace(), (ReadingPlace{7, 0}));
}

TEST(PlaceStore, PlacesPastABooksLimitsAreKeptWhole) {
  // 70000 does not fit in 16 bits, and INT32_MAX, 2147483647, is the largest top line a record may
  // hold: one more is refused in the table of bad records below.
  for (const ReadingPlace place : {ReadingPlace{70000, 300}, ReadingPlace{INT32_MAX, INT_MAX}}) {
    TempDir temp;
    Save(temp.Root(), kBook, place);
    EXPECT_EQ(DiskPlaceStore(temp.Root(), kBook).RecordedPlace(), place) << place.TopLine;
  }
}

TEST(PlaceStore, NothingReadyLeavesTheRecordAsItWas) {
  TempDir temp;
  Save(temp.Root(), kBook, {99, 8});
  // This store never had KeepReady called, so its save must write nothing; a default place written
  // here would wipe out 99 and 8.
  DiskPlaceStore(temp.Root(), kBook).SaveReadyRecord();
  EXPECT_EQ(DiskPlaceStore(temp.Root(), kBook).RecordedPlace(), (ReadingPlace{99, 8}));
}

TEST(PlaceStore, RecordsThatDoNotBelongAreIgnoredAndReplaced) {
  // Each case departs from a valid record in one way. With "12" and "3" that record is 14 + 22 + 7
  // + 10 = 53 bytes, so a cut at 52 drops just the last line end, and a cut at 30 stops inside the
  // digest.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut short", RecordText(kRecordName, "12", "3").substr(0, 30)},
      {"another book", RecordText("fedcba9876543210", "12", "3")},
      {"another format", "quire place 2\n" + RecordText(kRecordName, "12", "3").substr(14)},
      {"top line 0", RecordText(kRecordName, "0", "3")},
      {"top line too large", RecordText(kRecordName, "2147483648", "3")},
      {"offset too large", RecordText(kRecordName, "12", "2147483648")},
      {"not a number", RecordText(kRecordName, "12a", "3")},
      {"signed", RecordText(kRecordName, "+12", "3")},
      {"no last line end", RecordText(kRecordName, "12", "3").substr(0, 52)},
      {"more after it", RecordText(kRecordName, "12", "3") + "x"},
      {"long", RecordText(kRecordName, "12", "3") + std::string(200, '\n')},
      {"binary", std::string("\0\xff\x01quire", 8)},
  };
  for (const auto& c : cases) {
    // A new directory for each case keeps the good record saved at the end of one from being read
    // in the next.
    TempDir temp;
    WriteBytes(temp.Path(kRecordName), c.bytes);
    EXPECT_FALSE(DiskPlaceStore(temp.Root(), kBook).RecordedPlace()) << c.name;
    // A bad record must not block a later save under the same name.
    Save(temp.Root(), kBook, {5, 1});
    EXPECT_EQ(DiskPlaceStore(temp.Root(), kBook).RecordedPlace(), (ReadingPlace{5, 1})) << c.name;
  }

  TempDir temp;
  // The link's target holds a fully valid record, so the link itself is the only possible reason
  // to ignore it.
  WriteBytes(temp.Path("elsewhere"), RecordText(kRecordName, "12", "3"));
  fs::create_symlink(temp.Path("elsewhere"), temp.Path(kRecordName));
  EXPECT_FALSE(DiskPlaceStore(temp.Root(), kBook).RecordedPlace()) << "a link is not followed";
  // A write that followed the link would put 5 and 1 into the target; the file compared below must
  // keep 12 and 3.
  Save(temp.Root(), kBook, {5, 1});
  EXPECT_EQ(FileBytes(temp.Path("elsewhere")), RecordText(kRecordName, "12", "3"))
      << "the link is replaced, its target untouched";
  EXPECT_FALSE(fs::is_symlink(temp.Path(kRecordName)));
}

// A FIFO would block an open for reading until a writer came: the record is not read at all.
TEST(PlaceStore, AFifoInTheRecordsPlaceCountsAsNoneAndIsReplaced) {
  TempDir temp;
  ASSERT_EQ(::mkfifo(temp.Path(kRecordName).c_str(), 0600), 0);
  EXPECT_FALSE(DiskPlaceStore(temp.Root(), kBook).RecordedPlace());
  Save(temp.Root(), kBook, {5, 1});
  // Checked before the read back, to show that the save put a regular file in the FIFO's place and
  // did not write into it.
  EXPECT_TRUE(fs::is_regular_file(temp.Path(kRecordName)));
  EXPECT_EQ(DiskPlaceStore(temp.Root(), kBook).RecordedPlace(), (ReadingPlace{5, 1}));
}

TEST(PlaceStore, NothingIsWrittenWhereNothingCanBe) {
  TempDir temp;
  WriteBytes(temp.Path("file"), "a file, not a directory");
  fs::create_directory(temp.Path(std::string("places")));
  // A file cannot be renamed over a directory, so here the temporary file can be written but not
  // put in place, and it has to be removed again.
  fs::create_directory(temp.Path(std::string("places/") + kRecordName));  // in the record's way
  // The four are no directory at all, one below a regular file, one in /proc where none can be
  // made, and one whose record name is taken by a directory.
  for (const std::optional<std::string>& dir :
       {std::optional<std::string>(), std::optional<std::string>(temp.Path("file/places")),
        std::optional<std::string>("/proc/quire-places"),
        std::optional<std::string>(temp.Path("places"))}) {
    DiskPlaceStore store(dir, kBook);
    store.KeepReady({10, 0});
    store.SaveReadyRecord();
    // Both ways of writing are tried on each store; neither may fail loudly or leave anything
    // behind.
    store.WriteReadyRecord();
    EXPECT_FALSE(store.RecordedPlace()) << dir.value_or("no directory");
  }
  EXPECT_EQ(FileBytes(temp.Path("file")), "a file, not a directory");
  EXPECT_EQ(Entries(temp.Path("places")), std::vector<std::string>{kRecordName})
      << "no temporary file left beside the record that cannot be replaced";
}

// Directories are made one component after another: a path of many components is made when it
// fits in a path, and one longer than a path holds is refused with nothing made.
TEST(PlaceStore, DeepDirectoriesAreMadeAndOnesPastThePathLimitRefused) {
  TempDir temp;
  // The deep path adds 400 bytes to the root and the other one about 120000, far over Linux's
  // limit of 4096. They begin with different names, so any part made of the long one would show up
  // as "b" in the final listing.
  std::string deep = temp.Root(), tooDeep = temp.Root() + "/b";
  for (int i = 0; i < 200; ++i)
    deep += "/a";
  for (int i = 0; i < 60000; ++i)
    tooDeep += "/a";
  Save(deep, kBook, {5, 1});
  EXPECT_EQ(DiskPlaceStore(deep, kBook).RecordedPlace(), (ReadingPlace{5, 1}));
  DiskPlaceStore store(tooDeep, kBook);
  store.KeepReady({10, 0});
  store.SaveReadyRecord();
  EXPECT_FALSE(store.RecordedPlace());
  EXPECT_EQ(Entries(temp.Root()), std::vector<std::string>{"a"});
}

TEST(PlaceStore, TemporaryFileOfAnEarlierProcessIsReplaced) {
  TempDir temp;
  // The name carries this process's own id, as if an earlier process with the same id had been
  // killed before its rename. The leftover must neither stop the save nor outlive it.
  const std::string left =
      temp.Path(std::string(".") + kRecordName + "." + std::to_string(::getpid()) + ".tmp");
  WriteBytes(left, "left behind by a killed viewer");
  Save(temp.Root(), kBook, {3, 0});
  EXPECT_EQ(DiskPlaceStore(temp.Root(), kBook).RecordedPlace(), (ReadingPlace{3, 0}));
  EXPECT_FALSE(fs::exists(left));
}

TEST(PlaceStore, OnlyTheNewestRecordsAreKept) {
  TempDir temp;
  // The last name is a temporary file of another process; it counts towards the limit like a
  // record.
  const std::vector<std::string> old = {"00000000000000a1", "00000000000000a2", "00000000000000a3",
                                        ".00000000000000a4.77.tmp"};
  for (size_t i = 0; i < old.size(); ++i) {
    WriteBytes(temp.Path(old[i]), "old");
    // Sets access and modification time to 1000, 1001, 1002 and 1003 seconds, so the age order
    // does not depend on how fast the files were written.
    const timespec times[2] = {{1000 + static_cast<time_t>(i), 0},
                               {1000 + static_cast<time_t>(i), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, temp.Path(old[i]).c_str(), times, 0), 0);
  }
  WriteBytes(temp.Path("notes.txt"), "not a record");
  // Upper-case digits do not make a record name, so this file is neither counted nor removed.
  WriteBytes(temp.Path("00000000000000AB"), "not a record name");
  // Older than all the records, so notes.txt would be the first to go if age alone decided.
  const timespec ancient[2] = {{1, 0}, {1, 0}};
  ::utimensat(AT_FDCWD, temp.Path("notes.txt").c_str(), ancient, 0);

  // The limit of 3 includes the record being saved: it stays with the files of times 1003 and
  // 1002, and those of 1001 and 1000 are removed.
  DiskPlaceStore store(temp.Root(), kBook, 3);
  store.KeepReady({9, 0});
  store.SaveReadyRecord();
  EXPECT_EQ(Entries(temp.Root()),
            (std::vector<std::string>{".00000000000000a4.77.tmp", "00000000000000AB",
                                      "00000000000000a3", kRecordName, "notes.txt"}))
      << "the two oldest records go; other files stay";

  // With a limit of 1 only the record just saved is left, and the other process's temporary file
  // goes as well.
  DiskPlaceStore keepOne(temp.Root(), kBook, 1);
  keepOne.KeepReady({10, 0});
  keepOne.SaveReadyRecord();
  EXPECT_EQ(Entries(temp.Root()),
            (std::vector<std::string>{"00000000000000AB", kRecordName, "notes.txt"}));
}

TEST(PlaceStore, SignalWriteReachesEveryLiveStore) {
  TempDir temp;
  {
    DiskPlaceStore first(temp.Root(), kBook);
    DiskPlaceStore second(temp.Root(), kBook + 1);
    DiskPlaceStore idle(temp.Root(), kBook + 2);
    first.KeepReady({11, 0});
    second.KeepReady({22, 8});
    // No store is passed: the function has to find the live ones itself, and writes only those
    // with a place ready.
    WriteReadyPlaces();
    EXPECT_EQ(DiskPlaceStore(temp.Root(), kBook).RecordedPlace(), (ReadingPlace{11, 0}));
    EXPECT_EQ(DiskPlaceStore(temp.Root(), kBook + 1).RecordedPlace(), (ReadingPlace{22, 8}));
    EXPECT_FALSE(DiskPlaceStore(temp.Root(), kBook + 2).RecordedPlace()) << "nothing ready";
    // This place is never saved. The store goes out of scope with it, and the record must still
    // say 11 afterwards, so neither destruction nor the later call may write 12.
    first.KeepReady({12, 0});
  }
  WriteReadyPlaces();
  EXPECT_EQ(DiskPlaceStore(temp.Root(), kBook).RecordedPlace(), (ReadingPlace{11, 0}))
      << "a store that is gone writes nothing";
}

TEST(PlaceStore, DirectoryFromTheEnvironment) {
  const char* names[] = {"QUIRE_STATE", "XDG_STATE_HOME", "HOME"};
  // The environment is shared by the whole process, so the old values are put back at the end. An
  // empty optional stands for a variable that was not set, which differs from one set to an empty
  // string.
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  // An absolute XDG_STATE_HOME comes first. If it is unset, empty or relative, HOME with
  // .local/state is used, and HOME must be absolute too. QUIRE_STATE set to off, in either case of
  // letters, gives no directory whatever the others say.
  const struct {
    const char* state;
    const char* xdg;
    const char* home;
    std::optional<std::string> expected;
  } cases[] = {
      {nullptr, "/x/state", "/home/r", "/x/state/quire/places"},
      {nullptr, nullptr, "/home/r", "/home/r/.local/state/quire/places"},
      {nullptr, "", "/home/r", "/home/r/.local/state/quire/places"},
      {nullptr, "relative", "/home/r", "/home/r/.local/state/quire/places"},
      {"on", "/x/state", "/home/r", "/x/state/quire/places"},
      {"off", "/x/state", "/home/r", std::nullopt},
      {"OFF", nullptr, "/home/r", std::nullopt},
      {nullptr, nullptr, nullptr, std::nullopt},
      {nullptr, nullptr, "", std::nullopt},
      {nullptr, nullptr, "home", std::nullopt},
  };
  for (const auto& c : cases) {
    const char* values[] = {c.state, c.xdg, c.home};
    // A null entry removes the variable, so that no value from the caller's environment or the
    // case before shows through.
    for (size_t i = 0; i < 3; ++i) {
      if (values[i]) {
        ::setenv(names[i], values[i], 1);
      } else {
        ::unsetenv(names[i]);
      }
    }
    // The dashes stand in for null pointers, which must not be streamed as text.
    EXPECT_EQ(PlacesDirectoryFromEnvironment(), c.expected)
        << (c.state ? c.state : "-") << " " << (c.xdg ? c.xdg : "-") << " "
        << (c.home ? c.home : "-");
  }
  for (size_t i = 0; i < 3; ++i) {
    if (saved[i]) {
      ::setenv(names[i], saved[i]->c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
}

TEST(PlaceStore, DigestTellsImagesApart) {
  // 1001 is odd, so a digest that takes several bytes at a time, such as 8, has a remainder to
  // deal with: 125 * 8 + 1.
  std::vector<uint8_t> image(1001);
  for (size_t i = 0; i < image.size(); ++i)
    image[i] = static_cast<uint8_t>(i * 7);
  const uint64_t digest = ImageDigest(image);
  // The copy lies at another address, so equal digests show that only the contents count.
  EXPECT_EQ(ImageDigest(std::vector<uint8_t>(image)), digest);
  // The places cover both ends, the border between the first two groups of eight, the middle, and
  // the odd last byte at 1000.
  for (size_t at : {0, 1, 7, 8, 500, 995, 1000}) {
    std::vector<uint8_t> changed = image;
    // Flips a single bit, the smallest change a byte can have.
    changed[at] ^= 1;
    EXPECT_NE(ImageDigest(changed), digest) << "byte " << at;
  }
  std::vector<uint8_t> swapped = image;
  // Bytes 3 and 4 are 21 and 28. A plain sum would not notice the swap, so the digest has to
  // depend on position.
  std::swap(swapped[3], swapped[4]);
  EXPECT_NE(ImageDigest(swapped), digest) << "neighbours swapped";
  std::vector<uint8_t> longer = image;
  // A zero adds nothing to a sum or an exclusive or, so the length has to count as well.
  longer.push_back(0);
  EXPECT_NE(ImageDigest(longer), digest) << "a zero byte more";
}

}  // namespace
}  // namespace quire::testing
