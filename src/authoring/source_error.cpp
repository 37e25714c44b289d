#include "authoring/source_error.h"

#include <algorithm>
#include <utility>

namespace quire::authoring {

SourceErrors::SourceErrors(std::vector<SourceMessage> messages, int stoppedAt)
    : std::runtime_error("the source has errors"),
      messages_(std::move(messages)),
      stoppedAt_(stoppedAt) {}

namespace {

// Messages in the order of their places, those about the whole source (line 0) last.
bool Before(const SourceMessage& a, const SourceMessage& b) {
  const auto place = [](const SourceMessage& m) {
    return std::pair(m.line == 0, std::pair(m.line, m.column));
  };
  return place(a) < place(b);
}

}  // namespace

// Once the report is full, an error found at an earlier place than the latest one kept (a reader
// that does not go through the source in order) takes its room.
void SourceReport::Error(int line, int column, std::string message) {
  SourceMessage error{SourceMessage::Kind::Error, line, column, std::move(message)};
  if (errors_.size() < kMaxErrors) {
    errors_.push_back(std::move(error));
  } else if (Before(error, errors_[latest_])) {
    errors_[latest_] = std::move(error);
  } else {
    return;
  }
  if (errors_.size() == kMaxErrors) {
    latest_ = static_cast<size_t>(std::max_element(errors_.begin(), errors_.end(), Before) -
                                  errors_.begin());
  }
}

void SourceReport::Warning(int line, int column, std::string message) {
  warnings_.push_back({SourceMessage::Kind::Warning, line, column, std::move(message)});
}

void SourceReport::Stop(const SourceError& error) {
  Error(error);
  stopped_ = true;
}

std::vector<SourceMessage> SourceReport::Finish() const {
  std::vector<SourceMessage> messages = errors_;
  messages.insert(messages.end(), warnings_.begin(), warnings_.end());
  std::stable_sort(messages.begin(), messages.end(), Before);
  if (errors_.empty()) return messages;
  const int stoppedAt = errors_.size() >= kMaxErrors ? errors_[latest_].line : 0;
  throw SourceErrors(std::move(messages), stoppedAt);
}

}  // namespace quire::authoring
