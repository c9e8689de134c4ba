// How deeply the elements of an HTML document nest, estimated from its tags before libtidy
// runs: libtidy recurses once per level and slows down with the square of the depth.
#pragma once

#include <cstdint>

#include "engine/core/jobtext.h"

namespace vlmengine {

// The deepest nesting libtidy is given: its time grows with the square of the depth (about a
// third of a second at this depth) and its stack use stays far inside the checker's stack.
inline constexpr int32_t kMaxCheckedNesting = 10000;

struct Nesting {
  int32_t depth = 0;      // the deepest level found, or limit + 1 when the limit was passed
  int32_t line = 0;       // 1-based line of the start tag that passed the limit; 0 none
  int32_t character = 0;  // 1-based UTF-16 character of its '<'
};

// Counts start tags of elements whose end tag may not be left out against their end tags
// (comments, declarations, void elements, self-closed tags and the content of script and
// style do not count). An end tag closes the innermost open element of its name and every one
// opened inside it; one whose element is not open closes nothing, as libtidy drops it. Stops at
// the first start tag deeper than `limit`.
Nesting deepestNesting(const JobText& text, int32_t limit);

}  // namespace vlmengine
