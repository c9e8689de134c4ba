// Finds the style and event-handler attributes of an HTML document, for the own checks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vlmengine {

struct InlineCode {
  bool script = false;  // an event handler ("onclick"); false: a style attribute
  size_t begin = 0;     // offsets into the text: the attribute's value, without its quotes
  size_t end = 0;
};

// Every style="..." and on...="..." attribute of the document's start tags. Comments, the
// content of script, style and textarea elements and server-side blocks are skipped.
std::vector<InlineCode> findInlineCode(const std::u16string& text);

}  // namespace vlmengine
