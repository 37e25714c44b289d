// Errors and warnings of a book source, at a line and column (both 1-based, columns in
// characters; line 0 for a message about the whole source), and the report that gathers them
// while a source is read, so that one build tells every error at once.
//
// A reader of a source records each fault in a SourceReport and reads on. A fault inside a step
// that cannot finish may be thrown as a SourceError and recorded where the step is called; a
// SourceLimitError says that the rest of the source cannot be read sensibly, and the reader
// stops. Finish() then gives the warnings, or throws SourceErrors with every message.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace quire::authoring {

struct SourceMessage {
  enum class Kind { Warning, Error };
  Kind kind = Kind::Warning;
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

// A limit of the book crossed: what follows cannot be read sensibly.
class SourceLimitError : public SourceError {
 public:
  using SourceError::SourceError;
};

// Every message of a source that has errors, in the order of their places (those of line 0
// last). StoppedAt is the line where reading stopped after the most errors that are reported,
// 0 when the whole source was read.
class SourceErrors : public std::runtime_error {
 public:
  SourceErrors(std::vector<SourceMessage> messages, int stoppedAt);
  const std::vector<SourceMessage>& Messages() const { return messages_; }
  int StoppedAt() const { return stoppedAt_; }

 private:
  std::vector<SourceMessage> messages_;
  int stoppedAt_;
};

class SourceReport {
 public:
  static constexpr size_t kMaxErrors = 50;

  void Error(int line, int column, std::string message);
  void Error(const SourceError& error) { Error(error.Line(), error.Column(), error.what()); }
  void Warning(int line, int column, std::string message);
  // Records the error after which the reader reads no further.
  void Stop(const SourceError& error);
  // True once reading should end: after a Stop, or when kMaxErrors errors are in.
  bool Stopped() const { return stopped_ || errors_.size() >= kMaxErrors; }
  // True after a Stop alone, not after kMaxErrors: a reader whose faults come out of the order of
  // their places (Markdown checks all its UTF-8 first) reads on, as a later fault may come
  // before those kept.
  bool StoppedAtLimit() const { return stopped_; }
  bool HasErrors() const { return !errors_.empty(); }

  // The warnings in the order of their places; SourceErrors when there are errors (the first
  // kMaxErrors by place, whatever the order they were found in).
  std::vector<SourceMessage> Finish() const;

 private:
  std::vector<SourceMessage> warnings_;
  std::vector<SourceMessage> errors_;
  size_t latest_ = 0;  // the error at the latest place, once kMaxErrors are in
  bool stopped_ = false;
};

}  // namespace quire::authoring
