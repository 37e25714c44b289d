// Reading the section table of an ELF file through a byte source, and rewriting an executable with
// its symbol tables and debug information left out and a book section added at its end.
#include "book/elf_attachment.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace quire {

namespace {

// Section types of the ELF format. A kNobits section occupies no bytes in the file, so its offset
// and size must not be used to read or copy anything.
constexpr uint32_t kProgbits = 1, kSymtab = 2, kStrtab = 3, kNobits = 8;
// kAllocFlag marks a section that is in memory at run time. kInfoLinkFlag says that info holds a
// section index, which has to be renumbered when sections are dropped.
constexpr uint64_t kAllocFlag = 0x2, kInfoLinkFlag = 0x40;
constexpr uint16_t kExecutable = 2, kSharedObject = 3;
constexpr uint16_t kFirstReservedIndex = 0xFF00;
// Limits the padding before a moved section to 4,095 bytes; without it a huge alignment in the
// file would make AlignTo grow the output just as far.
constexpr uint64_t kLargestAlignment = 4096;

// Where the fields of the file header, a section header and a program header lie for one class.
struct ClassLayout {
  size_t fileHeaderSize, phoff, shoff, phentsize, phnum, shentsize, shnum, shstrndx;
  size_t sectionSize, flags, addr, offset, size, link, info, addralign, entsize;
  size_t segmentSize, segmentOffset, segmentFileSize;
  int word;
};
// The values are matched to the members by position, so a member added or moved in ClassLayout
// needs the same change in both tables.
constexpr ClassLayout kElf64{64, 32, 40, 54, 56, 58, 60, 62, 64, 8, 16,
                             24, 32, 40, 44, 48, 56, 56, 8,  32, 8};
constexpr ClassLayout kElf32{52, 28, 32, 42, 44, 46, 48, 50, 40, 8, 12,
                             16, 20, 24, 28, 32, 36, 32, 4,  16, 4};

// Goes from the highest byte down, so the bytes 34 12 (hexadecimal) with width 2 give 0x1234. The
// caller must keep at + width within the bytes.
uint64_t Get(std::span<const uint8_t> bytes, size_t at, int width) {
  uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

void Put(std::span<uint8_t> bytes, size_t at, int width, uint64_t value) {
  for (int i = 0; i < width; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

struct FileHeader {
  const ClassLayout* layout = nullptr;
  uint16_t type = 0;
  uint64_t phoff = 0, shoff = 0;
  uint16_t phentsize = 0, phnum = 0, shentsize = 0, shnum = 0, shstrndx = 0;
};

// One section header in a form common to both classes: 32-bit fields are widened on reading, and
// PutSection narrows them again to the layout's word.
struct Section {
  uint32_t name = 0, type = 0;
  uint64_t flags = 0, addr = 0, offset = 0, size = 0;
  uint32_t link = 0, info = 0;
  uint64_t addralign = 0, entsize = 0;
};

std::runtime_error Broken(const std::string& what) {
  return std::runtime_error("ELF " + what);
}

// The file header; nothing for a file that is no little-endian ELF file.
std::optional<FileHeader> ReadFileHeader(const ByteSource& file) {
  std::vector<uint8_t> bytes(kElf64.fileHeaderSize);
  if (file.Size() < kElf32.fileHeaderSize) return std::nullopt;
  // A 32-bit header has only 52 bytes, so a file shorter than 64 is read as far as it goes. A
  // 64-bit file that short is turned away below.
  bytes.resize(std::min<uint64_t>(file.Size(), bytes.size()));
  if (!file.ReadAt(0, bytes)) return std::nullopt;
  // After the four magic bytes, byte 5 must say little-endian and byte 6 must give ELF version 1.
  if (bytes[0] != 0x7F || bytes[1] != 'E' || bytes[2] != 'L' || bytes[3] != 'F' || bytes[5] != 1 ||
      bytes[6] != 1) {
    return std::nullopt;
  }
  FileHeader h;
  if (bytes[4] == 2 && bytes.size() >= kElf64.fileHeaderSize) {
    h.layout = &kElf64;
  } else if (bytes[4] == 1) {
    h.layout = &kElf32;
  } else {
    return std::nullopt;
  }
  const ClassLayout& l = *h.layout;
  h.type = static_cast<uint16_t>(Get(bytes, 16, 2));
  h.phoff = Get(bytes, l.phoff, l.word);
  h.shoff = Get(bytes, l.shoff, l.word);
  h.phentsize = static_cast<uint16_t>(Get(bytes, l.phentsize, 2));
  h.phnum = static_cast<uint16_t>(Get(bytes, l.phnum, 2));
  h.shentsize = static_cast<uint16_t>(Get(bytes, l.shentsize, 2));
  h.shnum = static_cast<uint16_t>(Get(bytes, l.shnum, 2));
  h.shstrndx = static_cast<uint16_t>(Get(bytes, l.shstrndx, 2));
  return h;
}

// Whether `size` bytes from `offset` on lie inside a file of `fileSize` bytes.
bool Inside(uint64_t offset, uint64_t size, uint64_t fileSize) {
  // Written without offset + size, which could overflow for values taken from a file.
  return offset <= fileSize && size <= fileSize - offset;
}

// `count` entries of `size` bytes from `offset` on, in one read; count and size are at most
// 65,535 each, or count is 1.
std::vector<uint8_t> ReadTable(const ByteSource& file, uint64_t offset, uint64_t count,
                               uint64_t size, const char* what) {
  // Within the stated limits the product fits in 64 bits. Testing it before the allocation keeps
  // the buffer no larger than the file.
  if (!Inside(offset, count * size, file.Size()))
    throw Broken(std::string(what) + " lies outside the file");
  std::vector<uint8_t> bytes(count * size);
  if (!file.ReadAt(offset, bytes)) throw Broken(std::string("cannot read the ") + what);
  return bytes;
}

std::vector<Section> ReadSections(const ByteSource& file, const FileHeader& h) {
  const ClassLayout& l = *h.layout;
  if (h.shnum == 0) return {};
  // The loop below steps by the layout's own size, so entries of another size would be read at the
  // wrong places.
  if (h.shentsize != l.sectionSize) throw Broken("section headers of an unknown size");
  // ReadNames indexes the sections with shstrndx and relies on this test.
  if (h.shstrndx >= h.shnum) throw Broken("section name table is missing");
  const std::vector<uint8_t> table =
      ReadTable(file, h.shoff, h.shnum, h.shentsize, "section table");
  std::vector<Section> sections(h.shnum);
  for (size_t i = 0; i < sections.size(); ++i) {
    const std::span<const uint8_t> e = std::span(table).subspan(i * l.sectionSize, l.sectionSize);
    Section& s = sections[i];
    s.name = static_cast<uint32_t>(Get(e, 0, 4));
    s.type = static_cast<uint32_t>(Get(e, 4, 4));
    s.flags = Get(e, l.flags, l.word);
    s.addr = Get(e, l.addr, l.word);
    s.offset = Get(e, l.offset, l.word);
    s.size = Get(e, l.size, l.word);
    s.link = static_cast<uint32_t>(Get(e, l.link, 4));
    s.info = static_cast<uint32_t>(Get(e, l.info, 4));
    s.addralign = Get(e, l.addralign, l.word);
    s.entsize = Get(e, l.entsize, l.word);
  }
  return sections;
}

std::vector<uint8_t> ReadNames(const ByteSource& file, const FileHeader& h,
                               const std::vector<Section>& sections) {
  const Section& names = sections[h.shstrndx];
  return ReadTable(file, names.offset, 1, names.size, "section name table");
}

// An offset past the table gives an empty name, and a name without a closing zero ends with the
// table. The view points into `names`, which must outlive it.
std::string_view NameOf(const std::vector<uint8_t>& names, uint32_t at) {
  if (at >= names.size()) return {};
  const auto* start = reinterpret_cast<const char*>(names.data()) + at;
  const auto end = std::find(names.begin() + at, names.end(), 0);
  return std::string_view(start, static_cast<size_t>(end - (names.begin() + at)));
}

// Whether the stripped copy keeps a section: everything loaded, and everything else but symbol
// tables, debug information, the name table (written anew) and an earlier book section.
bool KeptByStrip(const Section& s, std::string_view name, bool isNameTable) {
  // Tested before name and type, so a symbol table that is loaded, such as .dynsym, stays.
  if (s.flags & kAllocFlag) return true;
  if (isNameTable || s.type == kSymtab || name == kBookSectionName) return false;
  return !name.starts_with(".debug") && !name.starts_with(".zdebug") && name != ".strtab";
}

// A section kept that links to another keeps that one too.
void KeepLinkedSections(const std::vector<Section>& sections, std::vector<bool>& kept) {
  // Repeats until a pass adds nothing, because a section kept late in a pass may link to an
  // earlier one: if 5 links to 3 and 3 to 2, the first pass keeps 3 and the second keeps 2. It
  // ends because entries only turn from false to true.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < sections.size(); ++i) {
      if (!kept[i]) continue;
      // Without the flag, info is not a section index; the 0 put in its place is skipped by the
      // test below.
      for (const uint32_t target :
           {sections[i].link, sections[i].flags & kInfoLinkFlag ? sections[i].info : uint32_t{0}}) {
        if (target > 0 && target < kept.size() && !kept[target]) kept[target] = changed = true;
      }
    }
  }
}

// Which sections the stripped copy keeps: the first (null) one, those KeptByStrip, and every one
// that a kept section links to.
std::vector<bool> SectionsKept(const FileHeader& h, const std::vector<Section>& sections,
                               const std::vector<uint8_t>& names) {
  std::vector<bool> kept(sections.size());
  for (size_t i = 0; i < sections.size(); ++i)
    kept[i] = i == 0 || KeptByStrip(sections[i], NameOf(names, sections[i].name), i == h.shstrndx);
  KeepLinkedSections(sections, kept);
  return kept;
}

// The end of everything the program needs at run time: the headers, the loaded sections and the
// bytes of every segment.
uint64_t LoadedEnd(const MemorySource& file, const FileHeader& h,
                   const std::vector<Section>& sections) {
  const ClassLayout& l = *h.layout;
  if (h.phnum > 0 && h.phentsize != l.segmentSize)
    throw Broken("program headers of an unknown size");
  const std::vector<uint8_t> segments =
      ReadTable(file, h.phoff, h.phnum, h.phentsize, "program header table");
  uint64_t end = std::max<uint64_t>(l.fileHeaderSize, h.phoff + segments.size());
  for (const Section& s : sections) {
    // A kNobits section has a size but no file bytes, so counting it would push the end too far.
    if (!(s.flags & kAllocFlag) || s.type == kNobits) continue;
    if (!Inside(s.offset, s.size, file.Size())) throw Broken("section lies outside the file");
    end = std::max(end, s.offset + s.size);
  }
  // Segments are counted as well as sections, since a segment can hold bytes that no section
  // describes.
  for (size_t i = 0; i < h.phnum; ++i) {
    const size_t at = i * l.segmentSize;
    const uint64_t offset = Get(segments, at + l.segmentOffset, l.word);
    const uint64_t size = Get(segments, at + l.segmentFileSize, l.word);
    if (!Inside(offset, size, file.Size())) throw Broken("segment lies outside the file");
    end = std::max(end, offset + size);
  }
  return std::min(end, file.Size());
}

// Rounds the length up and fills with zeros: 1,001 bytes aligned to 8 become 1,008, while 1,008
// stay. Alignments of 0 and 1 both mean none.
void AlignTo(std::vector<uint8_t>& out, uint64_t alignment) {
  if (alignment > 1) out.resize((out.size() + alignment - 1) / alignment * alignment, 0);
}

// Returns where the name starts, the value a section header stores. Added to a table of one zero
// byte, ".text" gets 1 and the next name 7.
uint32_t AddName(std::string& names, std::string_view name) {
  const auto at = static_cast<uint32_t>(names.size());
  names.append(name);
  names.push_back('\0');
  return at;
}

void PutSection(std::span<uint8_t> entry, const ClassLayout& l, const Section& s) {
  Put(entry, 0, 4, s.name);
  Put(entry, 4, 4, s.type);
  Put(entry, l.flags, l.word, s.flags);
  Put(entry, l.addr, l.word, s.addr);
  Put(entry, l.offset, l.word, s.offset);
  Put(entry, l.size, l.word, s.size);
  Put(entry, l.link, 4, s.link);
  Put(entry, l.info, 4, s.info);
  Put(entry, l.addralign, l.word, s.addralign);
  Put(entry, l.entsize, l.word, s.entsize);
}

// Writes the section table at the end of `bytes`, the name table last, and points the file
// header at it.
void AppendSectionTable(std::vector<uint8_t>& bytes, const ClassLayout& l,
                        const std::vector<Section>& sections) {
  AlignTo(bytes, static_cast<uint64_t>(l.word));
  const uint64_t tableOffset = bytes.size();
  bytes.resize(bytes.size() + sections.size() * l.sectionSize);
  for (size_t i = 0; i < sections.size(); ++i) {
    PutSection(std::span(bytes).subspan(tableOffset + i * l.sectionSize, l.sectionSize), l,
               sections[i]);
  }
  // The file header was copied with the program and still describes the old table, so these three
  // fields are overwritten in place. The last one holds only if the name table is the last section
  // in the list.
  Put(bytes, l.shoff, l.word, tableOffset);
  Put(bytes, l.shnum, 2, sections.size());
  Put(bytes, l.shstrndx, 2, sections.size() - 1);
}

}  // namespace

std::optional<FileRange> FindElfSection(const ByteSource& file, std::string_view name) {
  const std::optional<FileHeader> header = ReadFileHeader(file);
  // A file that is not ELF simply has no section, whereas broken tables in an ELF file throw;
  // ReadAttachment treats the two differently.
  if (!header) return std::nullopt;
  const std::vector<Section> sections = ReadSections(file, *header);
  if (sections.empty()) return std::nullopt;
  const std::vector<uint8_t> names = ReadNames(file, *header, sections);
  // The last of that name: the book section is written after every section kept from the viewer.
  for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
    // The range is returned as recorded, without a check against the file size; ReadSection makes
    // that check.
    if (s->type != kNobits && NameOf(names, s->name) == name) return FileRange{s->offset, s->size};
  }
  return std::nullopt;
}

std::vector<uint8_t> WithBookSection(std::span<const uint8_t> program,
                                     std::span<const uint8_t> contents) {
  const MemorySource file(program);
  const std::optional<FileHeader> header = ReadFileHeader(file);
  if (!header || (header->type != kExecutable && header->type != kSharedObject))
    throw std::runtime_error("not a little-endian ELF executable");
  // Leaves room for the two sections added below: at most 65,277 come in, so at most 65,279 go
  // out, still under the reserved indexes that start at 65,280.
  if (header->shnum == 0 || header->shnum >= kFirstReservedIndex - 2)
    throw Broken("section table of a form that cannot be rewritten");
  const ClassLayout& l = *header->layout;
  std::vector<Section> sections = ReadSections(file, *header);
  const std::vector<uint8_t> oldNames = ReadNames(file, *header, sections);

  const std::vector<bool> kept = SectionsKept(*header, sections, oldNames);
  // Maps old section indexes to new ones. If section 2 of 0 to 4 is dropped, it reads 0, 1, 0, 2,
  // 3.
  std::vector<uint32_t> newIndex(sections.size(), 0);
  std::vector<Section> out;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (!kept[i]) continue;
    newIndex[i] = static_cast<uint32_t>(out.size());
    out.push_back(sections[i]);
  }

  // Everything up to here is copied unchanged, so the offsets in the program headers and of the
  // loaded sections stay right.
  const uint64_t loadedEnd = LoadedEnd(file, *header, sections);
  std::vector<uint8_t> bytes(program.begin(),
                             program.begin() + static_cast<std::ptrdiff_t>(loadedEnd));
  // Offset 0 of the name table has to be the empty name.
  std::string names(1, '\0');
  for (Section& s : out) {
    s.name = AddName(names, NameOf(oldNames, s.name));
    // KeepLinkedSections has kept every target in range, so no such link falls to 0, which would
    // mean none. The test keeps a number beyond the table from indexing newIndex; it stays as it
    // is.
    if (s.link < sections.size()) s.link = newIndex[s.link];
    if ((s.flags & kInfoLinkFlag) && s.info < sections.size()) s.info = newIndex[s.info];
    if (s.type == kNobits || s.size == 0) continue;
    if (!Inside(s.offset, s.size, program.size())) throw Broken("section lies outside the file");
    // The section was already copied with the front of the program and keeps its offset. The
    // Inside test above ensures that this sum cannot overflow.
    if (s.offset + s.size <= loadedEnd) continue;
    if (s.addralign > kLargestAlignment) throw Broken("section alignment is too large");
    AlignTo(bytes, s.addralign);
    // The source position is taken from the old offset before that is replaced, and points into
    // `program`, so growing `bytes` does not disturb it.
    const auto from = program.begin() + static_cast<std::ptrdiff_t>(s.offset);
    s.offset = bytes.size();
    bytes.insert(bytes.end(), from, from + static_cast<std::ptrdiff_t>(s.size));
  }
  AlignTo(bytes, 8);
  // The offset is the current end of `bytes`, so the contents must be appended next, with nothing
  // between. The flags are 0, so the section is not loaded and KeptByStrip drops it when the file
  // is rewritten again.
  out.push_back(Section{AddName(names, kBookSectionName), kProgbits, 0, 0, bytes.size(),
                        contents.size(), 0, 0, 8, 0});
  bytes.insert(bytes.end(), contents.begin(), contents.end());
  out.push_back(Section{AddName(names, ".shstrtab"), kStrtab, 0, 0, bytes.size(), 0, 0, 0, 1, 0});
  // Set only now, because the size must include the name ".shstrtab" that the line above adds to
  // the table.
  out.back().size = names.size();
  bytes.insert(bytes.end(), names.begin(), names.end());

  AppendSectionTable(bytes, l, out);
  return bytes;
}

}  // namespace quire
