// CRC-32, the polynomial of zip and PNG (reflected 0xEDB88320, starting from and ending with all
// bits inverted), as the book section records it for every image and its name table.
#pragma once

#include <cstdint>
#include <span>

namespace quire {

// The CRC-32 of the bytes: on x86-64 processors with carry-less multiplication, 64 bytes a step
// by folding; elsewhere, and for the last bytes, eight bytes a step from tables.
uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace quire
