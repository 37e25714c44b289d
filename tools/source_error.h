// An error in a book source, and a warning,, at a line and column (both 1-based, columns in
// characters).
#pragma once

#include <stdexcept>
#include <string>

namespace quire::tools {

// Something in a source that the book is made without, but that its author should know.
struct SourceWarning {
  int line = 0;
  int column = 0;
  std::string message;
};

class SourceError : public std::runtime_error {
 public:
  SourceError(int line, int column, const std::string& message)
      : std::runtime_error(message), line_(line), column_(column) {}
  int Line() const { return line_; }
  int Column() const { return column_; }

 private:
  int line_;
  int column_;
};

}  // namespace quire::tools
