// Word that a followed file may have changed, to wait for beside the keys: an inotify watch of
// the file (written to, cut short, moved or deleted) and of its directory (a file created or
// moved there under its name, as an editor or a log rotation replaces it). Where inotify cannot
// be had, a timeout of one second takes its place, after which the caller looks for itself.
#pragma once

#include <string>

namespace quire {

class FileWatch {
 public:
  enum class Kind { Inotify, Timer };
  // Kind::Timer asks for the timeout even where inotify works.
  explicit FileWatch(const std::string& path, Kind wanted = Kind::Inotify);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  Kind Watching() const { return fd_ >= 0 ? Kind::Inotify : Kind::Timer; }
  // The descriptor to poll for reading; -1 with the timer.
  int Fd() const { return fd_; }
  // How long a poll waits at most: -1 (no limit) with inotify, 1000 ms with the timer.
  int TimeoutMs() const { return fd_ >= 0 ? -1 : 1000; }
  // Reads the events waiting, without blocking; true when one concerns the file, and always with
  // the timer (the time to look has come).
  bool TakeEvents();
  // Watches the file that the name stands for now, after it was replaced.
  void Rewatch();

 private:
  std::string path_;
  std::string directory_;
  std::string name_;
  int fd_ = -1;
  int fileWatch_ = -1;
};

}  // namespace quire
