// The reader's place in a document, kept between runs: one small file per document in a directory
// of its own, the file named by the document's 64-bit key (for a book, the digest of its image),
// so that two books never share a record and a rebuilt book starts afresh.
//
// A record is text of four lines: "quire place 1", "book " and the digest in 16 hex digits,
// "top " and the top line, "hoffset " and the horizontal offset. It is written to a temporary
// file created exclusively and renamed over the old record, so a reader of the directory sees the
// old record or the new one, never a part. A record that is damaged, names another book or
// cannot be read counts as none, and the next save replaces it.
//
// The record of the place in view is kept ready (formatted, its paths made) after every change,
// so that a fatal signal can write it with open, write, close, rename and unlink alone.
#pragma once

#include <signal.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quire {

// A place in the document: the line at the top of the text window and the horizontal offset.
struct ReadingPlace {
  int32_t TopLine = 1;
  int HOffset = 0;
  bool operator==(const ReadingPlace&) const = default;
};

// Where the viewer keeps its reader's place; the viewer knows only this interface.
class PlaceStore {
 public:
  virtual ~PlaceStore() = default;

  // The place recorded when this book was last left; nothing when there is no usable record.
  virtual std::optional<ReadingPlace> RecordedPlace() = 0;
  // Makes the record of this place ready for a save (and for a signal).
  virtual void KeepReady(ReadingPlace place) = 0;
  // At an orderly end: when a record is ready, writes it and removes the oldest records beyond
  // the limit. Failures are silent: the reader is never stopped by them.
  virtual void SaveReadyRecord() = 0;
};

// The 64-bit digest that names a book's record: four lanes that each take every fourth 64-bit
// word of the image by a multiply-rotate-multiply round, then the length, the lanes and the last
// bytes folded by the same round into one value, and a final mix. Quick (the image is digested
// at every start) and well spread; not meant to withstand a forger.
uint64_t ImageDigest(std::span<const uint8_t> image);

// The directory of the records: $XDG_STATE_HOME/quire/places, or ~/.local/state/quire/places
// when XDG_STATE_HOME is unset, empty or relative. Nothing with QUIRE_STATE=off (in any case) or
// without an absolute HOME.
std::optional<std::string> PlacesDirectoryFromEnvironment();

// The records on disk. The directory is made (owner only) when the first record is made ready;
// when it cannot be made, nothing is saved.
class DiskPlaceStore : public PlaceStore {
 public:
  static constexpr size_t kKeptRecords = 300;

  // directory: where the records live, nothing for no records; digest: the document's key.
  DiskPlaceStore(std::optional<std::string> directory, uint64_t digest,
                 size_t keptRecords = kKeptRecords);
  ~DiskPlaceStore() override;
  DiskPlaceStore(const DiskPlaceStore&) = delete;
  DiskPlaceStore& operator=(const DiskPlaceStore&) = delete;

  std::optional<ReadingPlace> RecordedPlace() override;
  void KeepReady(ReadingPlace place) override;
  void SaveReadyRecord() override;

  // Writes the ready record with async-signal-safe calls only; nothing when none is ready.
  void WriteReadyRecord() const;

 private:
  struct Record {
    std::array<char, 96> bytes{};  // room for the longest record, of ten-digit numbers
    size_t length = 0;
  };

  bool Prepare();
  void RemoveOldestRecords() const;

  std::optional<std::string> directory_;
  std::string digest_;
  size_t keptRecords_;
  std::string recordPath_;
  std::string tempPath_;
  bool prepared_ = false;
  bool usable_ = false;
  // Two records, so that a signal always finds a whole one: the next is formatted in the slot
  // not in use, then `ready_` turns to it. -1 while none is ready.
  std::array<Record, 2> records_{};
  volatile sig_atomic_t ready_ = -1;
};

// Writes the ready record of every DiskPlaceStore alive. Async-signal-safe: a step of the
// handling of a signal that ends the program.
void WriteReadyPlaces();

}  // namespace quire
