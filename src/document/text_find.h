// The find over a text document's bytes: the finder's kernel scans a block at a time for the key
// with a..z taken as A..Z; a line whose raw bytes may differ from what is shown (emphasis codes,
// controls, characters beyond ASCII) is compared as it is shown. A match's place is given in the
// characters of its line as drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "document/document.h"
#include "document/text_lines.h"

namespace quire {

namespace text {
class ByteSource;
}

// From byte `start` (the first of line startLine) to byte `end` (or the end of what there is
// when the scan gets there).
std::unique_ptr<LineFind> MakeTextFind(text::ByteSource& source, TextLines& lines,
                                       std::string_view key, uint64_t start, LineNumber startLine,
                                       uint64_t end);

}  // namespace quire
