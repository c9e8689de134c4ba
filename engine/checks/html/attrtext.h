// The value of an HTML attribute as a checker sees it: character references decoded, each unit
// mapped back to its place in the document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vlmengine {

struct AttributeText {
  std::u16string text;
  std::vector<uint32_t> offsets;  // offsets[k]: document offset of text[k]; one more for the end
};

// Decodes text[begin, end): numeric references and the named ones that scripts and style
// attributes use (&amp; &lt; &gt; &quot; &apos; &nbsp;); others stay as written.
AttributeText decodeAttribute(const std::u16string& text, size_t begin, size_t end);

}  // namespace vlmengine
