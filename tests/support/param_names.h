// Readable names for the cases of parameterised tests: gtest takes letters, digits and
// underscores only, so every other run of characters becomes one underscore.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace quire::testing {

inline std::string ReadableName(std::string_view text) {
  std::string name;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_')
    name.pop_back();
  return name.empty() ? "_" : name;
}

}  // namespace quire::testing
