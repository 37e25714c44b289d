#include "platform/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace quire {
namespace {

bool IsEntry(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string path(dir);
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace

std::optional<std::string> FindInDirectory(std::string_view dir, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::string exact = JoinPath(dir, name);
  if (IsEntry(exact)) return exact;
  std::string dirPath = dir.empty() ? std::string(".") : std::string(dir);
  DIR* d = ::opendir(dirPath.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> found;
  std::string wanted(name);
  while (dirent* entry = ::readdir(d)) {
    if (::strcasecmp(entry->d_name, wanted.c_str()) == 0) {
      found = JoinPath(dir, entry->d_name);
      break;
    }
  }
  ::closedir(d);
  return found;
}

std::optional<std::string> SearchDirectoryList(std::string_view dirList, std::string_view name) {
  size_t start = 0;
  while (start <= dirList.size()) {
    size_t end = dirList.find_first_of(";:", start);
    if (end == std::string_view::npos) end = dirList.size();
    std::string_view dir = dirList.substr(start, end - start);
    if (!dir.empty()) {
      if (auto found = FindInDirectory(dir == "." ? std::string_view() : dir, name)) {
        return FullPath(*found);
      }
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::string FullPath(std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  std::vector<char> buffer(4096);
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return std::string(path);
  return JoinPath(buffer.data(), path);
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace quire
