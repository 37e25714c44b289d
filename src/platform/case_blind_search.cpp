// Finding names without regard to case, component by component, along a list of directories.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace quire {
namespace {

// What an entry must be to count.
enum class Fit { kAny, kDirectory, kNotDirectory };

// Directories already searched, by device and inode.
using SeenDirectories = std::set<std::pair<dev_t, ino_t>>;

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

// An open directory, closed with the object.
class DirectoryHandle {
 public:
  explicit DirectoryHandle(const std::string& dir)
      : fd_(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~DirectoryHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  int fd() const { return fd_; }

  // Hands the descriptor to a directory stream, which then closes it.
  DIR* Stream() {
    DIR* d = ::fdopendir(fd_);
    if (d != nullptr) fd_ = -1;
    return d;
  }

 private:
  int fd_;
};

// The name of a directory entry matched without regard to case: the exact spelling when it is
// there and fits, else the first entry in the directory's order that equals it ignoring case and
// fits. A large directory is asked for each spelling of the name instead of being read through,
// when that takes fewer look-ups than it has entries and the answer does not depend on order.
class ComponentMatch {
 public:
  explicit ComponentMatch(std::string name) : name_(std::move(name)) {}

  // With `seen`, a directory found there is passed over, and one not found is added.
  std::optional<std::string> In(const std::string& dir, Fit fit, SeenDirectories* seen = nullptr) {
    if (name_.empty() || name_.find('/') != std::string::npos) return std::nullopt;
    DirectoryHandle handle(dir);
    if (handle.fd() < 0) {
      // A directory that cannot be listed may still hold the exact name.
      return Fits(AT_FDCWD, JoinPath(dir, name_), fit) ? std::optional<std::string>(name_)
                                                       : std::nullopt;
    }
    struct stat st {};
    const bool statted = ::fstat(handle.fd(), &st) == 0;
    if (statted && seen != nullptr && !seen->insert({st.st_dev, st.st_ino}).second) {
      return std::nullopt;
    }
    if (Fits(handle.fd(), name_, fit)) return name_;
    if (statted && IsLarge(st)) {
      std::string found;
      const Probe answer = ProbeSpellings(handle.fd(), fit, found);
      if (answer == Probe::kFound) return found;
      if (answer == Probe::kNone) return std::nullopt;
    }
    return FirstListed(handle, fit);
  }

 private:
  enum class Probe { kNone, kFound, kUndecided };
  static constexpr size_t kMaxSpellings = 256;
  static constexpr off_t kBytesPerLookUp = 128;  // directory bytes that cost one look-up to read

  // True when the entry `name` of the directory `fd` is there and is what `fit` asks for.
  static bool Fits(int fd, const std::string& name, Fit fit) {
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (fit == Fit::kAny) return true;
    if (::fstatat(fd, name.c_str(), &st, 0) != 0) return false;
    return S_ISDIR(st.st_mode) == (fit == Fit::kDirectory);
  }

  bool IsLarge(const struct stat& st) {
    if (!spellingsMade_) {
      spellings_ = Spellings(name_, kMaxSpellings);
      spellingsMade_ = true;
    }
    return !spellings_.empty() &&
           st.st_size > kBytesPerLookUp * static_cast<off_t>(spellings_.size());
  }

  // The exact spelling is known not to fit. One other spelling there that fits: that is the
  // entry. None: no entry. Two or more (or a file system that ignores case itself), or a
  // look-up that cannot tell: undecided, as then the order of the entries decides.
  Probe ProbeSpellings(int fd, Fit fit, std::string& found) const {
    int hits = 0;
    for (const std::string& spelling : spellings_) {
      if (spelling == name_) continue;
      struct stat st {};
      if (::fstatat(fd, spelling.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!Fits(fd, spelling, fit)) continue;
        if (++hits > 1) return Probe::kUndecided;
        found = spelling;
      } else if (errno != ENOENT) {
        return Probe::kUndecided;
      }
    }
    return hits == 1 ? Probe::kFound : Probe::kNone;
  }

  std::optional<std::string> FirstListed(DirectoryHandle& handle, Fit fit) const {
    DIR* d = handle.Stream();
    if (d == nullptr) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = ::readdir(d)) {
      if (::strcasecmp(entry->d_name, name_.c_str()) == 0 && name_ != entry->d_name &&
          Fits(::dirfd(d), entry->d_name, fit)) {
        found = entry->d_name;
        break;
      }
    }
    ::closedir(d);
    return found;
  }

  std::string name_;
  std::vector<std::string> spellings_;
  bool spellingsMade_ = false;
};

// A relative name walked from a base directory one component at a time: directories on the
// way, at the end an entry that fits. "." and ".." on the way are taken as they are.
class NameWalk {
 public:
  explicit NameWalk(std::string_view relative) {
    size_t start = 0;
    while (start <= relative.size()) {
      size_t end = relative.find('/', start);
      if (end == std::string_view::npos) end = relative.size();
      if (end > start) components_.emplace_back(std::string(relative.substr(start, end - start)));
      start = end + 1;
    }
  }

  // With `seen`, a base directory searched before gives nothing.
  std::optional<std::string> From(std::string base, Fit last, SeenDirectories* seen = nullptr) {
    if (components_.empty()) return std::nullopt;
    for (size_t i = 0; i < components_.size(); ++i) {
      const bool isLast = i + 1 == components_.size();
      std::optional<std::string> name;
      if (!isLast && (components_[i].name == "." || components_[i].name == "..")) {
        name = components_[i].name;
      } else {
        name =
            components_[i].match.In(base, isLast ? last : Fit::kDirectory, i == 0 ? seen : nullptr);
      }
      if (!name) return std::nullopt;
      base = JoinPath(base, *name);
    }
    return base;
  }

 private:
  struct Component {
    explicit Component(std::string text) : name(text), match(std::move(text)) {}
    std::string name;
    ComponentMatch match;
  };
  std::vector<Component> components_;
};

}  // namespace

std::optional<std::string> FindInDirectory(std::string_view dir, std::string_view name) {
  std::optional<std::string> entry =
      ComponentMatch(std::string(name)).In(std::string(dir), Fit::kAny);
  if (!entry) return std::nullopt;
  return JoinPath(dir, *entry);
}

std::optional<std::string> FindEntry(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.front() == '/') return NameWalk(name.substr(1)).From("/", Fit::kAny);
  return NameWalk(name).From(std::string(), Fit::kAny);
}

std::optional<std::string> SearchDirectoryList(std::string_view dirList, std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.front() == '/') return NameWalk(name.substr(1)).From("/", Fit::kNotDirectory);
  NameWalk walk(name);
  // The same directory under a second name (a repeated entry, /bin as a link to /usr/bin) is
  // searched once.
  SeenDirectories seen;
  size_t start = 0;
  while (start <= dirList.size()) {
    size_t end = dirList.find_first_of(";:", start);
    if (end == std::string_view::npos) end = dirList.size();
    const std::string dir(dirList.substr(start, end - start));
    start = end + 1;
    if (dir.empty()) continue;
    if (auto found = walk.From(dir == "." ? std::string() : dir, Fit::kNotDirectory, &seen)) {
      return FullPath(*found);
    }
  }
  return std::nullopt;
}

}  // namespace quire
