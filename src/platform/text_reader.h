// Reading the first lines of a plain text file for the screen (HELP.DOC). Lines end in LF or
// CR LF; a Ctrl-Z (1Ah) ends the text as it does in a DOS file. A file that is valid UTF-8 is
// converted to code page 437 (characters without a glyph there become "?"), any other file is
// taken as code page 437 bytes. Only as much of the file is read as the lines need, and never
// more than a fixed amount, so a huge or binary file costs little.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quire {

inline constexpr size_t kMaxTextLineLength = 255;

// The first maxLines lines of the file at path, as code page 437 strings of at most 255
// characters (the rest of a longer line is skipped). Nothing when the file cannot be opened or
// is not a regular file; a read error ends the list early.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path, int maxLines);

}  // namespace quire
