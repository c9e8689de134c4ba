// How deeply the elements of an HTML document nest, and how many attributes its elements carry,
// estimated from its tags before libtidy runs: libtidy recurses once per level and slows down
// with the square of the depth, and with the square of the attributes of one element.
#pragma once

#include <cstdint>

#include "engine/core/jobtext.h"

namespace vlmengine {

// The deepest nesting libtidy is given: its time grows with the square of the depth (about a
// third of a second at this depth) and its stack use stays far inside the checker's stack.
inline constexpr int32_t kMaxCheckedNesting = 10000;
// The most attributes one element may have for libtidy to be given the page: libtidy compares
// each attribute with those before it, so at this count one element costs it about as much as
// a plain page of the element's size, and far more beyond.
inline constexpr int32_t kMaxCheckedAttributes = 1000;

struct Nesting {
  int32_t depth = 0;      // the deepest level found, or limit + 1 when the limit was passed
  int32_t line = 0;       // 1-based line of the start tag that passed a limit; 0 none
  int32_t character = 0;  // 1-based UTF-16 character of its '<'
  bool tooManyAttributes = false;  // that start tag has more attributes than the limit
};

// Counts start tags of elements whose end tag may not be left out against their end tags
// (comments, declarations, void elements, self-closed tags and the content of script, style
// and textarea do not count). An end tag closes the innermost open element of its name and
// every one opened inside it; one whose element is not open closes nothing, as libtidy drops
// it. Stops at the first start tag deeper than `limit`, or with more attributes than
// `attributeLimit`.
Nesting deepestNesting(const JobText& text, int32_t limit, int32_t attributeLimit = kMaxCheckedAttributes);

}  // namespace vlmengine
