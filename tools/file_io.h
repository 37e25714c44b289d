// Whole-file reads and writes for the generator. A written file appears complete or not at all:
// the bytes go to a temporary file beside it, which is renamed over the target at the end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quire::tools {

// The bytes of a file; std::runtime_error "cannot read PATH: REASON" on failure.
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// Writes the bytes to path (executable when asked); std::runtime_error on failure, leaving no file.
void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, bool executable);

}  // namespace quire::tools
