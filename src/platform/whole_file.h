// Whole files for the book generator. A read takes at most kMaxReadBytes from a regular file, a
// device, a pipe or standard input alike and refuses more at once. A write replaces a regular file
// all at once: the bytes go to a temporary file created exclusively beside it, which is renamed
// over the target at the end; a symbolic link is followed to the regular file it names, and a
// device, a FIFO or anything else that is not a regular file is refused and left alone. An output
// that is the program's standard output (-o /dev/stdout) is written there as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

inline constexpr size_t kMaxReadBytes = size_t{64} << 20;

// The bytes of a file; std::runtime_error "PATH: REASON" on failure (a directory included). An
// input past the bound is refused as "PATH: more than 64 MB, the most READER reads", `reader`
// being the program that reads it.
std::vector<uint8_t> ReadFileBytes(const std::string& path, std::string_view reader);

// The bytes of standard input, to its end and with the same bound; failures name it `name`.
std::vector<uint8_t> ReadStandardInput(const std::string& name, std::string_view reader);

// True when path names the file that standard input, or standard output, is open on.
bool IsStandardInput(const std::string& path);
bool IsStandardOutput(const std::string& path);

// Writes the bytes to path, which keeps its mode when it exists and otherwise gets the mode the
// umask leaves (executable when asked: an existing mode gains x where it has r). On failure a
// std::runtime_error, and no file is changed or left behind.
void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, bool executable);

}  // namespace quire
