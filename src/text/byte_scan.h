// The two scans of the find, sixteen bytes at a time (SSE2 on x86-64, a byte at a time
// elsewhere): the first place where the raised needle matches with a..z raised, and the first
// byte whose raw form may not be what is shown.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/find_needle.h"

namespace quire::text {

// The first start in [from, before) where the needle (raised) matches the bytes with a..z raised
// and fits in them; npos when there is none.
size_t FirstMatch(std::string_view bytes, size_t from, size_t before, std::string_view needle);

// The first position in [from, before) of a byte that the rules make unsure; npos when there is
// none. A byte whose meaning depends on the next one (CR, C2h) is unsure when the next one is not
// in `bytes`.
size_t FirstUnsure(std::string_view bytes, size_t from, size_t before, const UnsureBytes& rules);

}  // namespace quire::text
