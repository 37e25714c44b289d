// Books for the end-to-end tests: a source from tests/e2e/books/ (or one made by the test)
// compiled by the real quire-book into a book executable in a directory of the test's own, and
// sessions that run such a book in a pseudo-terminal from a chosen current directory.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "support/temp_dir.h"

namespace quire::e2e {

using testing::FileBytes;
using testing::TempDir;
using testing::WriteBytes;

// The text of tests/e2e/books/<name>.
inline std::string BookSource(const std::string& name) {
  const auto path =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "e2e" / "books" / name;
  std::string text = FileBytes(path.string());
  if (text.empty()) throw std::runtime_error("no book source " + path.string());
  return text;
}

// Compiles source into the book executable <dir>/<name> on the viewer that books are attached to.
inline std::string BuildBook(const TempDir& dir, const std::string& name,
                             const std::string& source) {
  const std::string sourcePath = dir.Path(name + ".qb");
  const std::string book = dir.Path(name);
  WriteBytes(sourcePath, source);
  const std::string command = std::string(QUIRE_BOOK_PATH) + " build " + sourcePath + " -o " +
                              book + " --viewer " + QUIRE_VIEWER_PATH + " > " +
                              dir.Path(name + ".log") + " 2>&1";
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("quire-book failed: " + FileBytes(dir.Path(name + ".log")));
  }
  return book;
}

// A session of program started in directory cwd (through env, which the pseudo-terminal's
// child runs in its place), with a PATH that holds no help file.
inline SessionOptions BookSession(const std::string& program, const std::string& cwd,
                                  std::vector<std::string> args = {}, int rows = 25) {
  SessionOptions options;
  options.program = "/usr/bin/env";
  options.args = {"-C", cwd, program};
  options.args.insert(options.args.end(), args.begin(), args.end());
  options.rows = rows;
  options.env = {"PATH=/usr/bin:/bin"};
  return options;
}

// Every row of the screen as code page 437 text.
inline std::vector<std::string> AllRows(const PtySession& session) {
  std::vector<std::string> rows;
  for (int row = 1; row <= session.Screen().Rows(); ++row)
    rows.push_back(session.RowText(row));
  return rows;
}

// Waits until the screen shows exactly these rows.
inline bool WaitForRows(PtySession& session, const std::vector<std::string>& rows) {
  return session.WaitFor([&] { return AllRows(session) == rows; });
}

}  // namespace quire::e2e
