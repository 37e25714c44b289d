// Case-blind look-ups along a list of directories: HELP.DOC as at start (the current directory,
// twelve PATH directories of the sizes a desktop system has, the file in the last place of the
// list), and a program name in a directory of 100,000 entries.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"

namespace quire {
namespace {

namespace fs = std::filesystem;

// A temporary tree that lives as long as the program.
class Tree {
 public:
  Tree() : root_(fs::temp_directory_path() / ("quire_name_bench_" + std::to_string(::getpid()))) {}
  ~Tree() { fs::remove_all(root_); }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  // A directory of `count` files (named as programs are) and the files `extra`.
  std::string Directory(const std::string& name, int count,
                        std::initializer_list<const char*> extra = {}) {
    const fs::path dir = root_ / name;
    fs::create_directories(dir);
    for (int i = 0; i < count; ++i)
      std::ofstream(dir / ("program-" + std::to_string(i)));
    for (const char* file : extra)
      std::ofstream(dir / file);
    return dir.string();
  }

 private:
  fs::path root_;
};

Tree& SharedTree() {
  static Tree tree;
  return tree;
}

void BM_HelpFileAlongPath(benchmark::State& state) {
  static const std::string list = [] {
    std::string dirs = ".";
    int n = 0;
    for (const int count : {16, 4, 130, 3, 11, 2, 19, 178, 1437, 178, 1437, 16})
      dirs += ";" + SharedTree().Directory("path" + std::to_string(n++), count);
    return dirs + ";" + SharedTree().Directory("share", 2, {"HELP.DOC"});
  }();
  for (auto _ : state)
    benchmark::DoNotOptimize(SearchDirectoryList(list, "HELP.DOC"));
}
BENCHMARK(BM_HelpFileAlongPath)->Unit(benchmark::kMicrosecond);

void BM_ProgramInAHugeDirectory(benchmark::State& state) {
  static const std::string dir = SharedTree().Directory("huge", 100000, {"tool"});
  for (auto _ : state)
    benchmark::DoNotOptimize(SearchDirectoryList(dir, "TOOL"));
}
BENCHMARK(BM_ProgramInAHugeDirectory)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
