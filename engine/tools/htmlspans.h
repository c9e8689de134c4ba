// The exact spans of an HTML text that the processing tools change: tags with their names and
// attributes, comments, declarations, server blocks and the raw content of script and style.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vlmengine {

struct SpanAttribute {
  size_t nameBegin = 0, nameEnd = 0;
  bool hasValue = false;
  char16_t quote = 0;                // '"', '\'' or 0 for an unquoted value
  size_t valueBegin = 0, valueEnd = 0;  // the value without its quotes
};

enum class SpanKind {
  Text,         // character data
  StartTag,
  EndTag,
  Comment,      // <!-- ... -->
  Declaration,  // <!DOCTYPE ...>, <![CDATA[ ... ]]> and other <! ... >
  Server,       // <? ... ?> and <% ... %>, never touched
  RawText,      // the content of a script or style element
};

struct HtmlSpan {
  SpanKind kind = SpanKind::Text;
  size_t begin = 0, end = 0;         // offsets into the text, end exclusive
  size_t nameBegin = 0, nameEnd = 0; // tags: the element name
  std::vector<SpanAttribute> attributes;
};

// Splits the text into consecutive spans covering it completely. A '<' that starts no tag is
// text; an unclosed comment, server block or tag runs to the end of the text.
std::vector<HtmlSpan> readHtmlSpans(const std::u16string& text);

// The element name of a tag span in ASCII lower case ("" for non-ASCII names).
std::string spanName(const std::u16string& text, const HtmlSpan& span);

}  // namespace vlmengine
