// Newlines counted and found sixteen bytes at a time (SSE2 on x86-64, eight bytes at a time in a
// machine word elsewhere), for the line index and the find, which go through the whole text.
#pragma once

#include <cstddef>
#include <string_view>

namespace quire::text {

// The number of '\n' in the bytes.
size_t CountNewlines(std::string_view bytes);

// The position of the k-th '\n' (k from 1) in the bytes; npos when there are fewer than k, with
// their number in *counted when it is given. One pass either way, so that the line index finds
// its checkpoints and counts the rest of a block in the same pass.
size_t NthNewline(std::string_view bytes, size_t k, size_t* counted = nullptr);

}  // namespace quire::text
