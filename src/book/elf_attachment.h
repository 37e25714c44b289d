// Book images in an ELF section of their own, ".quire.books". The section is neither debug
// information nor a symbol table, so strip (with or without --strip-unneeded) and
// objcopy --strip-debug keep it; it belongs to no segment and is never loaded when the program
// runs. Little-endian ELF files of either class are read and written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "book/byte_source.h"

namespace quire {

inline constexpr std::string_view kBookSectionName = ".quire.books";

struct FileRange {
  uint64_t offset = 0;
  uint64_t size = 0;
};

// Where the bytes of the last section called `name` lie in the file; nothing when the file is no
// ELF file or has no such section. A section table or name table that does not fit in the file
// throws std::runtime_error.
std::optional<FileRange> FindElfSection(const ByteSource& file, std::string_view name);

// A copy of an ELF executable stripped as strip does it (symbol tables and debug information left
// out), with any earlier book section replaced by one that holds `contents`. Throws
// std::runtime_error when `program` is no ELF executable of a form this can rewrite.
std::vector<uint8_t> WithBookSection(std::span<const uint8_t> program,
                                     std::span<const uint8_t> contents);

}  // namespace quire
