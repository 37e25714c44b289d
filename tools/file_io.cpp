/*
 * Reads whole files into memory and replaces files by way of a temporary one, reporting failures
 * as std::runtime_error under the caller's path rather than the temporary name.
 */
#include "tools/file_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace quire::tools {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
  return bytes;
}

void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, bool executable) {
  std::random_device random;
  const std::string temporary = path + ".tmp" + std::to_string(random() % 1000000);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk shows up in the check below; a failed
    // open or write leaves the stream failed as well.
    out.close();
    if (!out) {
      // Read before the removal, which may change errno.
      const std::string reason = std::strerror(errno);
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw std::runtime_error("cannot write " + path + ": " + reason);
    }
  }
  std::error_code error;
  if (executable) {
    // The bits are added under the temporary name, so the target never appears without them; an
    // error here skips the rename.
    fs::permissions(temporary,
                    fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, error);
  }
  if (!error) fs::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error("cannot write " + path + ": " + error.message());
  }
}

}  // namespace quire::tools
