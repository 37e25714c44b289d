/*
 * Collects errors and warnings in the order they are reported and hands them out sorted by place.
 * Finish returns them when there are only warnings and throws them all as SourceErrors once there
 * is an error.
 */
#include "tools/source_error.h"

#include <algorithm>
#include <utility>

namespace quire::tools {

SourceErrors::SourceErrors(std::vector<SourceMessage> messages, int stoppedAt)
    : std::runtime_error("the source has errors"),
      messages_(std::move(messages)),
      stoppedAt_(stoppedAt) {}

void SourceReport::Error(int line, int column, std::string message) {
  if (errors_ >= kMaxErrors) return;
  messages_.push_back({SourceMessage::Kind::Error, line, column, std::move(message)});
  // The line of the error that fills the report is kept for Finish. Later errors are dropped, but
  // warnings have no limit.
  if (++errors_ == kMaxErrors) fullAt_ = line;
}

void SourceReport::Warning(int line, int column, std::string message) {
  messages_.push_back({SourceMessage::Kind::Warning, line, column, std::move(message)});
}

void SourceReport::Stop(const SourceError& error) {
  Error(error);
  stopped_ = true;
}

std::vector<SourceMessage> SourceReport::Finish() const {
  std::vector<SourceMessage> messages = messages_;
  std::stable_sort(messages.begin(), messages.end(),
                   [](const SourceMessage& a, const SourceMessage& b) {
                     const auto place = [](const SourceMessage& m) {
                       return std::pair(m.line == 0, std::pair(m.line, m.column));
                     };
                     return place(a) < place(b);
                   });
  if (errors_ > 0) throw SourceErrors(std::move(messages), errors_ >= kMaxErrors ? fullAt_ : 0);
  return messages;
}

}  // namespace quire::tools
