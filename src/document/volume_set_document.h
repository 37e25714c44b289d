// A set of volumes read as one document: the volumes' lines one after the other, numbered on
// across them, and one list of sections, the headings of the volumes' records with their first
// lines moved on by the lines of the volumes before. The header facts (colours, margin, menu look,
// info lines, permission, page-break character, backdrop) are the first volume's, which every
// volume of a set carries alike; the title is the set's (the first volume's without its "1/n").
// A single book read through its record is a set of one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "book/book_record.h"
#include "document/book_document.h"

namespace quire {

// One volume of a set: its image, which must outlive the document, and its record.
struct SetVolume {
  BookImage* image;
  const BookRecord* record;
};

class VolumeSetDocument final : public Document {
 public:
  // The volumes in their order (at least one).
  explicit VolumeSetDocument(const std::vector<SetVolume>& volumes);
  VolumeSetDocument(const VolumeSetDocument&) = delete;
  VolumeSetDocument& operator=(const VolumeSetDocument&) = delete;

  bool IsUtf8() const override { return First().IsUtf8(); }
  std::string BookTitle() const override { return title_; }
  int Margin() const override { return First().Margin(); }
  uint8_t SchemeNumber() const override { return First().SchemeNumber(); }
  void SetSchemeNumber(uint8_t scheme) override { First().SetSchemeNumber(scheme); }
  OwnColourSet OwnColours() const override { return First().OwnColours(); }
  uint8_t MenuColour() const override { return First().MenuColour(); }
  uint8_t MenuHighlight() const override { return First().MenuHighlight(); }
  uint8_t MenuStyle() const override { return First().MenuStyle(); }
  void SetMenuStyle(uint8_t style) override { First().SetMenuStyle(style); }
  int HeadingCount() const override { return First().HeadingCount(); }
  std::string MenuHeadings(int i) const override { return First().MenuHeadings(i); }
  int SectionCount() const override { return static_cast<int>(titles_.size()); }
  std::string SectionTitles(int i) const override { return titles_.at(Index(i)); }
  void SetSectionTitle(int i, const std::string& title) override { titles_.at(Index(i)) = title; }
  int StartCount() const override { return SectionCount(); }
  LineNumber SectionStarts(int i) const override { return starts_.at(Index(i)); }
  const HeadingTree& SectionTree() const override { return tree_; }
  int InfoCount() const override { return First().InfoCount(); }
  std::string InfoLines(int i) const override { return First().InfoLines(i); }
  uint8_t PrintPermission() const override { return First().PrintPermission(); }
  std::optional<uint8_t> PageBreakChar() const override { return First().PageBreakChar(); }
  bool HasBackdrop() const override { return First().HasBackdrop(); }
  int BackdropLines() const override { return First().BackdropLines(); }

  LineNumber LineCount() const override { return lineCount_; }
  bool LineCountFinal() const override { return true; }
  bool IndexTo(LineNumber line, const IndexStop&) override { return line <= lineCount_; }
  // Each volume's lines after those of the volumes before, as their images lie side by side.
  uint64_t LineOffset(LineNumber line) override;
  DecodedLine LineText(LineNumber line, bool keepCodes) override;

  // The image's digest for a set of one (the key the book has alone), else the digest of the
  // volumes' digests.
  std::optional<uint64_t> PlaceKey() const override;
  // The first volume's image.
  std::span<uint8_t> SwapRegion() override { return First().SwapRegion(); }

  // Where line L of the set lies: the volume (from 0) and L's number there. A line before the
  // set counts with the first volume, one after it (a backdrop line) with the last.
  struct Place {
    size_t volume;
    LineNumber line;
  };
  Place Locate(LineNumber line) const;
  size_t VolumeCount() const { return volumes_.size(); }
  BookDocument& Volume(size_t volume) { return *volumes_[volume]; }

 private:
  static size_t Index(int i) { return static_cast<size_t>(i - 1); }
  BookDocument& First() const { return *volumes_.front(); }

  std::vector<std::unique_ptr<BookDocument>> volumes_;
  std::vector<LineNumber> before_;  // the lines of the volumes before each volume
  LineNumber lineCount_ = 0;
  std::string title_;
  std::vector<std::string> titles_;
  std::vector<LineNumber> starts_;
  HeadingTree tree_;
  mutable std::optional<uint64_t> placeKey_;
};

}  // namespace quire
