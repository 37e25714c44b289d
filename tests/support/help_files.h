// Files for the help tests: a fresh directory per test under the system's temporary directory,
// removed again at the end.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quire::testing {

class HelpFiles {
 public:
  HelpFiles() {
    static int serial = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("quire-help-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(dir_);
  }
  ~HelpFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  HelpFiles(const HelpFiles&) = delete;
  HelpFiles& operator=(const HelpFiles&) = delete;

  // Writes the bytes to a file of that name and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

}  // namespace quire::testing
