#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace quire {
namespace {

bool IsEntry(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string path(dir);
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

// The entry of the open directory whose name is `name`, else the first one equal to it ignoring
// case: one pass over the entries, with no look-up of the exact name on its own.
std::optional<std::string> MatchEntry(DIR* d, const std::string& name) {
  std::optional<std::string> blind;
  while (dirent* entry = ::readdir(d)) {
    if (std::strcmp(entry->d_name, name.c_str()) == 0) return name;
    if (!blind && ::strcasecmp(entry->d_name, name.c_str()) == 0) blind = entry->d_name;
  }
  return blind;
}

// Every spelling that strcasecmp takes for `name`: at each place the bytes whose lower case, in
// the current locale, is that of the name's byte. Empty when there would be more than `limit`.
std::vector<std::string> Spellings(const std::string& name, size_t limit) {
  std::vector<std::string> spellings{""};
  for (const unsigned char n : name) {
    std::string options;
    const int lower = std::tolower(n);
    for (int c = 1; c < 256; ++c) {
      if (std::tolower(c) == lower) options += static_cast<char>(c);
    }
    if (spellings.size() * options.size() > limit) return {};
    std::vector<std::string> longer;
    for (const std::string& start : spellings) {
      for (const char option : options)
        longer.push_back(start + option);
    }
    spellings.swap(longer);
  }
  return spellings;
}

// A directory of a list: the same directory under a second name (a repeated PATH entry, /bin
// as a link to /usr/bin) is searched once. A large directory is asked for each spelling of the
// name instead of being read through, when that takes fewer look-ups than it has entries.
class DirectorySearch {
 public:
  explicit DirectorySearch(std::string_view name) : name_(name) {}

  std::optional<std::string> Find(std::string_view dir) {
    if (name_.empty() || name_.find('/') != std::string::npos) return std::nullopt;
    std::string dirPath = dir.empty() ? std::string(".") : std::string(dir);
    int fd = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      // A directory that cannot be listed may still hold the exact name.
      std::string exact = JoinPath(dir, name_);
      return IsEntry(exact) ? std::optional<std::string>(exact) : std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !seen_.insert({st.st_dev, st.st_ino}).second) {
      ::close(fd);
      return std::nullopt;
    }
    std::string probed;
    Probe answer = IsLarge(st) ? ProbeSpellings(fd, probed) : Probe::kUndecided;
    if (answer != Probe::kUndecided) {
      ::close(fd);
      return answer == Probe::kFound ? std::optional<std::string>(JoinPath(dir, probed))
                                     : std::nullopt;
    }
    DIR* d = ::fdopendir(fd);
    if (d == nullptr) {
      ::close(fd);
      return std::nullopt;
    }
    std::optional<std::string> entry = MatchEntry(d, name_);
    ::closedir(d);
    if (!entry) return std::nullopt;
    return JoinPath(dir, *entry);
  }

 private:
  enum class Probe { kNone, kFound, kUndecided };
  static constexpr size_t kMaxSpellings = 256;
  static constexpr off_t kBytesPerLookUp = 128;  // directory bytes that cost one look-up to read

  bool IsLarge(const struct stat& st) {
    if (!spellingsMade_) {
      spellings_ = Spellings(name_, kMaxSpellings);
      spellingsMade_ = true;
    }
    return !spellings_.empty() &&
           st.st_size > kBytesPerLookUp * static_cast<off_t>(spellings_.size());
  }

  // One spelling there: found, and that is the entry. None: no entry. Two or more (both cases
  // of the name, or a file system that ignores case itself), or a look-up that cannot tell:
  // undecided, as then the order of the entries decides.
  Probe ProbeSpellings(int fd, std::string& found) const {
    int hits = 0;
    for (const std::string& spelling : spellings_) {
      struct stat st {};
      if (::fstatat(fd, spelling.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (++hits > 1) return Probe::kUndecided;
        found = spelling;
      } else if (errno != ENOENT) {
        return Probe::kUndecided;
      }
    }
    return hits == 1 ? Probe::kFound : Probe::kNone;
  }

  std::string name_;
  std::set<std::pair<dev_t, ino_t>> seen_;
  std::vector<std::string> spellings_;
  bool spellingsMade_ = false;
};

}  // namespace

std::optional<std::string> FindInDirectory(std::string_view dir, std::string_view name) {
  return DirectorySearch(name).Find(dir);
}

std::optional<std::string> SearchDirectoryList(std::string_view dirList, std::string_view name) {
  DirectorySearch search(name);
  size_t start = 0;
  while (start <= dirList.size()) {
    size_t end = dirList.find_first_of(";:", start);
    if (end == std::string_view::npos) end = dirList.size();
    std::string_view dir = dirList.substr(start, end - start);
    if (!dir.empty()) {
      auto found = search.Find(dir == "." ? std::string_view() : dir);
      if (found && !IsDirectory(*found)) return FullPath(*found);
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

std::string RealPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string text(resolved);
  std::free(resolved);
  return text;
}

bool WriteAll(int fd, const void* data, size_t length) {
  const char* next = static_cast<const char*>(data);
  while (length > 0) {
    const ssize_t n = ::write(fd, next, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    next += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace quire
