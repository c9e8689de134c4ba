/*
 * Finds the help keyword for a caret column in one line of text: the CSS property name before a
 * ':' or the tag name after a '<'. FindHelpKeyword first tests the caret's own character. It then
 * walks outward one step at a time, left before right, and hands each ':' or '<' to
 * ClassifyHelpKeyword. Flags gathered on the walk record a ';' or '>' already crossed, and these
 * rule out a candidate. Names are confirmed through the caller's HelpLookups; the empty tag name,
 * !DOCTYPE and !-- are accepted without a lookup.
 */
#include "mainwindow/dynamichelp/helpkeyword.h"

#include "editing/tags/tagname.h"
#include "platform/base/charclass.h"

namespace {

bool isNameChar(char16_t c)
{
  return vlm::isAlphaUnit(c) || charTypeTest(c, vlm::C1_DIGIT) != 0;
}

bool equalsNoCase(std::u16string_view a, std::u16string_view b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (vlm::toLowerUnit(a[i]) != vlm::toLowerUnit(b[i]))
      return false;
  return true;
}

// Skips blanks left of the colon, then takes the run of letters, digits and hyphens before them:
// "font-size :" gives font-size. Without a property lookup nothing is found.
bool propertyBefore(std::u16string_view line, int colon, const HelpLookups& lookups, HelpKeyword& found)
{
  int i = colon - 1;
  while (i >= 0 && isSpaceChar(line[i]))
    --i;
  const int end = i + 1;
  while (i >= 0 && (isNameChar(line[i]) || line[i] == u'-'))
    --i;
  std::u16string name(line.substr(i + 1, end - (i + 1)));
  if (!lookups.cssProperty || !lookups.cssProperty(name))
    return false;
  found.keyword = std::move(name);
  found.kind = kHelpKindCssProperty;
  return true;
}

// Blanks after '<' and one '/' are skipped, so "</div>" gives div; for "<!--" the '!' and its
// hyphens are taken before tagNameEnd, giving "!--".
bool tagAfter(std::u16string_view line, int open, const HelpLookups& lookups, HelpKeyword& found)
{
  const int length = static_cast<int>(line.size());
  int i = open + 1;
  while (i < length && isSpaceChar(line[i]))
    ++i;
  // A '<' followed only by blanks up to the line's end is no keyword.
  if (i >= length)
    return false;
  if (line[i] == u'/')
    ++i;
  const int start = i;
  if (i < length && line[i] == u'!') {
    ++i;
    while (i < length && line[i] == u'-')
      ++i;
  }
  i = static_cast<int>(tagNameEnd(line, static_cast<size_t>(i)));
  std::u16string name(line.substr(start, i - start));
  // An empty name, as in "<>", is accepted without asking the lookup; the comparisons with
  // !DOCTYPE and !-- ignore case.
  const bool known = name.empty() || equalsNoCase(name, u"!DOCTYPE") || equalsNoCase(name, u"!--") ||
                     (lookups.element && lookups.element(name));
  if (!known)
    return false;
  found.keyword = std::move(name);
  found.kind = kHelpKindElement;
  return true;
}

} // namespace

bool ClassifyHelpKeyword(std::u16string_view line, int position, unsigned flags, const HelpLookups& lookups,
                         HelpKeyword& found)
{
  // Positions outside the line, including any position on an empty line, find nothing.
  if (position < 0 || position >= static_cast<int>(line.size()))
    return false;
  switch (line[position]) {
  case u':':
    // A ';' crossed on the way means the colon belongs to another declaration, so it is refused.
    return !(flags & kHelpSemicolonBetween) && propertyBefore(line, position, lookups, found);
  case u'<':
    return !(flags & kHelpTagEndBetween) && tagAfter(line, position, lookups, found);
  default:
    return false;
  }
}

bool FindHelpKeyword(std::u16string_view line, int column, const HelpLookups& lookups, HelpKeyword& found)
{
  const int length = static_cast<int>(line.size());
  unsigned leftFlags = 0;
  // The caret on a '>' counts as a tag end already crossed for the rightward walk, so a '<'
  // further right is refused.
  unsigned rightFlags = column >= 0 && column < length && line[column] == u'>' ? unsigned(kHelpTagEndBetween) : 0u;
  if (ClassifyHelpKeyword(line, column, 0, lookups, found))
    return true;
  // Only a ':' or a '<' can be a match; the flags change at ';' and '>'. The timer runs this on
  // the user-interface thread over lines of a megabyte, so everything else is passed over inline.
  auto testLeft = [&](int left) {
    const char16_t c = line[left];
    if (c == u';')
      leftFlags |= kHelpSemicolonBetween;
    else if (c == u':' || c == u'<')
      return ClassifyHelpKeyword(line, left, leftFlags, lookups, found);
    return false;
  };
  auto testRight = [&](int right) {
    const char16_t c = line[right];
    if (c == u';')
      rightFlags |= kHelpSemicolonBetween;
    else if (c == u'>')
      rightFlags |= kHelpTagEndBetween;
    else if (c == u':' || c == u'<')
      return ClassifyHelpKeyword(line, right, rightFlags, lookups, found);
    return false;
  };
  // Column 5 in a 20-unit line tests 4 then 6, 3 then 7, down to 0 and 10; the left-only loop is
  // then empty and the right-only loop tests 11 to 19. A column equal to the length only walks
  // left.
  int step = 1;
  // Both directions inside the line: left first, then right, one step at a time.
  for (; column - step >= 0 && column + step < length; ++step)
    if ((column - step < length && testLeft(column - step)) || testRight(column + step))
      return true;
  // One direction has left the line: the other runs on alone.
  for (int left = column - step; left >= 0; --left)
    if (left < length && testLeft(left))
      return true;
  for (int right = column + step; right < length; ++right)
    if (right >= 0 && testRight(right))
      return true;
  return false;
}
