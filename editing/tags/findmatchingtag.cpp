// Find Matching Tag: the backward and forward depth searches and their status texts.
#include "editing/tags/findmatchingtag.h"

#include "foundation/text/strconv.h"
#include "platform/base/charclass.h"

#include <algorithm>

namespace {

// found stays false and line and column stay -1; only status is filled.
MatchingTag failure(std::u16string status)
{
  MatchingTag result;
  result.status = std::move(status);
  return result;
}

// " - skipped N contained "name" element(s)." when elements of the same name were passed.
std::u16string skippedText(int most, std::u16string_view name)
{
  // A count of 0 gives no suffix. Otherwise the noun comes from makePlural with the count.
  if (most <= 0)
    return {};
  const StrStoreW word = makePlural(u"element", most);
  return u" - skipped " + StrStoreW(most).toU16String() + u" contained \"" + std::u16string(name) + u"\" " +
         word.toU16String() + u".";
}

MatchingTag found(const ZRFindTagClass &match, std::u16string status)
{
  MatchingTag result;
  result.found = true;
  result.status = std::move(status);
  result.line = match.line;
  // The column is the name's first character, not the "<".
  result.column = match.nameStart;
  return result;
}

// A is an end tag: its start tag, backward from just before A's "<".
MatchingTag findStartTag(const TagLineSource &lines, const ZRFindTagClass &a)
{
  const std::u16string name = a.name.toU16String();
  ZRFindTagClass b;
  b.document = &lines;
  b.line = a.line;
  // Starts one before A's "<", so A itself is not met again.
  b.column = a.ltColumn - 1;
  int depth = 0;
  int most = 0;
  for (;;) {
    if (!FindPreviousTag(b))
      return failure(u"Can't find matching <" + name + u"> start tag - reached top of document.");
    if (!sameTagName(b.nameView(), name))
      continue;
    if (b.isEndTag()) {
      // most is the deepest nesting reached, not the number of elements passed. Going back from
      // "</div>" over "<div><div></div>", the inner "</div>" gives depth 1, its "<div>" gives 0,
      // and the next "<div>" matches with 1 skipped.
      most = std::max(most, ++depth);
    } else if (depth > 0) {
      --depth;
    } else {
      return found(b, u"Found possible matching start tag - <" + name + u">" + skippedText(most, name));
    }
  }
}

// A is a start tag: the ">" that ends it, then its end tag forward from there.
MatchingTag findEndTag(const TagLineSource &lines, ZRFindTagClass &a)
{
  const std::u16string name = a.name.toU16String();
  // FindTagEnd begins at the tag's own "<" on the line where it was found, whatever column the
  // caret had.
  a.column = a.ltColumn;
  if (!FindTagEnd(a))
    return failure(u"Can't find end of tag to search for - reached end of document.");
  if (a.isSelfClosing())
    return failure(u"This tag has no end tag. It is in the form <" + name + u" ... />");
  ZRFindTagClass c;
  c.document = &lines;
  c.line = a.line;
  // Starts after the ">" on the line FindTagEnd stopped on, which may be later than the "<".
  c.column = a.gtIndex + 1;
  int depth = 0;
  int most = 0;
  for (;;) {
    if (!FindNextTag(c))
      return failure(u"Can't find matching </" + name + u"> end tag - reached end of document.");
    if (!sameTagName(c.nameView(), name))
      continue;
    if (!c.isEndTag()) {
      most = std::max(most, ++depth);
      continue;
    }
    if (depth == 0) {
      // The status shows the end tag's own case, which can differ from the start tag's.
      const std::u16string written = c.name.toU16String();
      return found(c, u"Found possible matching end tag - </" + written + u">" + skippedText(most, written));
    }
    --depth;
    // Resumes after the end tag's name before the next FindNextTag.
    c.pos = c.nameEnd;
  }
}

} // namespace

// Lengths must match. Units then match when they are equal or when toLowerUnit makes them equal;
// both searches use this test.
bool sameTagName(std::u16string_view a, std::u16string_view b)
{
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && vlm::toLowerUnit(a[i]) != vlm::toLowerUnit(b[i]))
      return false;
  return true;
}

MatchingTag FindMatchingTag(const TagLineSource &lines, int caretLine, int caretColumn)
{
  ZRFindTagClass a;
  a.document = &lines;
  a.line = caretLine;
  a.column = caretColumn;
  // Mode 0 lets a ">" be passed, so a caret after a tag still finds it; a bare "</" has an empty
  // name and is refused.
  if (!ReadTagNameBackward(a, 0) || a.name.isEmpty())
    return failure(u"Can't find tag to search for.");
  return a.isEndTag() ? findStartTag(lines, a) : findEndTag(lines, a);
}
