// The characters of a tag name.
#include "editing/tags/tagname.h"

#include "platform/base/charclass.h"

bool isTagNameStartChar(char16_t c)
{
  // ASCII is decided by explicit ranges; other units by isAlphaUnit.
  if (c < 0x80)
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':';
  return vlm::isAlphaUnit(c);
}

bool isTagNameChar(char16_t c)
{
  if (isTagNameStartChar(c))
    return true;
  if (c < 0x80)
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
  // Non-ASCII digits are taken through charTypeTest's C1_DIGIT.
  return charTypeTest(c, vlm::C1_DIGIT) != 0;
}

std::size_t tagNameEnd(std::u16string_view text, std::size_t start)
{
  // Returns start when no name starts there, so callers get an empty name. For "<div>" from 1, the
  // result is 4.
  if (start >= text.size() || !isTagNameStartChar(text[start]))
    return start;
  std::size_t end = start + 1;
  while (end < text.size() && isTagNameChar(text[end]))
    ++end;
  return end;
}
