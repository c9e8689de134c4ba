// StrStoreW editing: cutting, replacing, trimming and per-unit case changes.
#include "foundation/strstorew.h"

#include "platform/base/charclass.h"
#include "platform/base/widecompare.h"

#include <cstring>

namespace {

// Edits a StrStoreW's text in place and never enlarges it, except in the replace methods. Most
// methods move a read index and a write index over the units, or move the end, then write the NUL
// at the new length so the buffer stays terminated. The replace methods build the new text in a
// separate StrStoreW by appending, and the string takes that buffer only when something matched,
// so a string with no match keeps its buffer and capacity. isQuote lets collapseWhitespace and
// stripTags treat quoted runs as one piece. Case changes fold one unit to one unit through the vlm
// helpers, and two free functions apply them to plain NUL-terminated texts.
bool isQuote(char16_t c) { return c == u'"' || c == u'\''; }

// Compares exactly n units, so the caller must make sure n units exist at at.
bool unitsMatch(const char16_t *at, const char16_t *pattern, std::size_t n, bool caseSensitive)
{
  return caseSensitive ? vlm::compareUnitsN(at, pattern, n) == 0 : vlm::compareNoCaseN(at, pattern, n) == 0;
}

} // namespace

StrStoreW &StrStoreW::truncate(int n)
{
  if (n <= 0) return *this;
  // An n at or above the length empties the string; for example, length 5 with n 2 leaves 3, and
  // with n 7 leaves 0.
  length = static_cast<unsigned>(n) >= length ? 0 : length - static_cast<unsigned>(n);
  items[length] = 0;
  return *this;
}

int StrStoreW::truncateAtChar(char16_t c)
{
  for (unsigned i = 0; i < length; ++i)
    if (items[i] == c) {
      length = i;
      items[i] = 0;
      return static_cast<int>(i);
    }
  return -1;
}

int StrStoreW::removeLeading(int n)
{
  if (n <= 0 || length == 0) return 0;
  // Removing every unit only writes a NUL at index 0; nothing is moved.
  if (static_cast<unsigned>(n) >= length) {
    const int removed = static_cast<int>(length);
    length = 0;
    items[0] = 0;
    return removed;
  }
  // The count covers the NUL as well, so the terminator moves with the text; length 6 with n 2
  // moves 5 units.
  std::memmove(items, items + n, (length - n + 1) * sizeof(char16_t));
  length -= static_cast<unsigned>(n);
  return n;
}

int StrStoreW::removeTrailingChar(char16_t c)
{
  if (length == 0 || items[length - 1] != c) return 0;
  items[--length] = 0;
  return 1;
}

int StrStoreW::removeSuffixNoCase(const char16_t *text)
{
  const std::size_t n = vlm::unitLength(text);
  // An empty suffix, or one longer than the string, removes nothing; "file.TXT" with ".txt" leaves
  // "file" and returns 4.
  if (n == 0 || n > length || vlm::compareNoCaseN(items + length - n, text, n) != 0) return 0;
  length -= static_cast<unsigned>(n);
  items[length] = 0;
  return static_cast<int>(n);
}

int StrStoreW::cutAtLastHash(StrStoreW *out)
{
  // out is emptied before the search so that it is also empty when no '#' exists.
  if (out) out->setString(nullptr);
  const int at = lastIndexOfChar(u'#');
  if (at < 0) return 0;
  // The count includes the '#' itself; "a#bc" has at 1 and removes 3 units.
  const int removed = static_cast<int>(length) - at;
  if (out) out->setStringAndStringLength(items + at, removed);
  length = static_cast<unsigned>(at);
  items[length] = 0;
  return removed;
}

bool StrStoreW::cutAtLastBackslash(flags_t flags)
{
  const int at = lastIndexOfChar(u'\\');
  if (at < 0) return false;
  // For "a\b", the default keeps "a\" (length 2) and flags 1 keeps "a".
  length = static_cast<unsigned>((flags & 1) ? at : at + 1);
  items[length] = 0;
  return true;
}

bool cutAtLastBackslash(char16_t *text, flags_t flags)
{
  if (!text) return false;
  char16_t *last = nullptr;
  for (char16_t *p = text; *p; ++p)
    if (*p == u'\\') last = p;
  if (!last) return false;
  // With flags 1 the NUL replaces the backslash; otherwise it goes just after it.
  last[(flags & 1) ? 0 : 1] = 0;
  return true;
}

int StrStoreW::removeLastPathComponent(flags_t flags)
{
  char16_t sep;
  if (flags & 2)
    sep = u'/';
  else if (flags & 1)
    sep = u'\\';
  else
    return -1;
  // Trimming and dropping one trailing separator first makes "dir/sub/" cut to "dir".
  trim();
  removeTrailingChar(sep);
  const int at = lastIndexOfChar(sep);
  if (at < 0) return 0;
  if (at > 0 && items[at - 1] == sep) {
    // A double separator (network path, URL scheme) is cut only when another one lies further left.
    int firstDouble = -1;
    for (unsigned i = 0; i + 1 < length; ++i)
      if (items[i] == sep && items[i + 1] == sep) {
        firstDouble = static_cast<int>(i);
        break;
      }
    // firstDouble can be at most at - 1, since that pair exists, so only an equal index keeps the
    // text.
    if (firstDouble >= at - 1) return 0;
  }
  length = static_cast<unsigned>(at);
  items[length] = 0;
  return 1;
}

int StrStoreW::replaceChar(char16_t from, char16_t to)
{
  int n = 0;
  for (unsigned i = 0; i < length; ++i)
    if (items[i] == from) {
      items[i] = to;
      ++n;
    }
  return n;
}

namespace {

// Builds text[0..start) followed by text[start..] with pattern replaced; returns the count and
// leaves result untouched when nothing matched.
int replaceInto(StrStoreW &result, const char16_t *text, unsigned length, unsigned start,
                const char16_t *pattern, std::size_t patternLength, const char16_t *replacement,
                std::size_t replacementLength, bool caseSensitive, bool firstOnly)
{
  int count = 0;
  unsigned last = 0;
  // A mismatch advances one unit and a match skips the whole pattern, so matches never overlap:
  // "aaa" with "aa" gives one replacement. Because last starts at 0, the first append also copies
  // the units before start.
  for (unsigned pos = start; pos + patternLength <= length;) {
    if (!unitsMatch(text + pos, pattern, patternLength, caseSensitive)) {
      ++pos;
      continue;
    }
    result.append(text + last, static_cast<int>(pos - last));
    result.append(replacement, static_cast<int>(replacementLength));
    pos += static_cast<unsigned>(patternLength);
    last = pos;
    ++count;
    if (firstOnly) break;
  }
  // The tail is appended only after a match, so result stays empty when nothing matched.
  if (count) result.append(text + last, static_cast<int>(length - last));
  return count;
}

} // namespace

int StrStoreW::replaceAll(const char16_t *pattern, const char16_t *replacement, bool caseSensitive,
                          bool firstOnly)
{
  if (length == 0 || !pattern || !*pattern) return 0;
  StrStoreW result;
  const int n = replaceInto(result, items, length, 0, pattern, vlm::unitLength(pattern), replacement,
                            vlm::unitLength(replacement), caseSensitive, firstOnly);
  // result is built apart from items, so items stays unchanged while the new text is built; on no
  // match the buffer and capacity stay as they were.
  if (n) takeBufferOf(result);
  return n;
}

int StrStoreW::replaceAllFrom(const StrStoreW &pattern, const StrStoreW &replacement, bool caseSensitive,
                              int start, bool firstOnly)
{
  // A start at or past the end can match nothing, so the string is left as it is.
  if (length == 0 || start < 0 || static_cast<unsigned>(start) >= length || pattern.length == 0) return 0;
  StrStoreW result;
  const int n = replaceInto(result, items, length, static_cast<unsigned>(start), pattern.items,
                            pattern.length, replacement.items, replacement.length, caseSensitive, firstOnly);
  if (n) takeBufferOf(result);
  return n;
}

int StrStoreW::replaceLastNoCase(const char16_t *pattern, const char16_t *replacement)
{
  if (!pattern || !*pattern) return -1;
  if (length == 0) return 0;
  // findLast with flags 0 matches case-insensitively.
  const int at = findLast(items, pattern, 0);
  if (at < 0) return 0;
  StrStoreW result;
  result.append(items, at);
  result.append(replacement);
  // after is the index just past the matched text, where the kept tail begins.
  const unsigned after = static_cast<unsigned>(at) + static_cast<unsigned>(vlm::unitLength(pattern));
  result.append(items + after, static_cast<int>(length - after));
  takeBufferOf(result);
  return 1;
}

void StrStoreW::trim()
{
  unsigned end = length;
  while (end > 0 && isSpaceChar(items[end - 1])) --end;
  unsigned begin = 0;
  while (begin < end && isSpaceChar(items[begin])) ++begin;
  // memmove is used because the source and the target overlap.
  if (begin) std::memmove(items, items + begin, (end - begin) * sizeof(char16_t));
  length = end - begin;
  items[length] = 0;
}

void StrStoreW::trimTrailing()
{
  while (length > 0 && isSpaceChar(items[length - 1])) --length;
  items[length] = 0;
}

void StrStoreW::collapseWhitespace(flags_t flags)
{
  // The result is never longer than the text, so it is rebuilt in place.
  const bool keepQuoted = flags & 1;
  // w never passes i, because each branch writes at most as many units as it reads.
  unsigned w = 0, i = 0;
  while (i < length) {
    const char16_t c = items[i];
    if (keepQuoted && isQuote(c)) {
      unsigned j = i + 1;
      while (j < length && items[j] != c) ++j;
      // The closing mark is copied along with the run, and an unclosed quote copies the rest of
      // the text unchanged.
      if (j < length) ++j;
      while (i < j) items[w++] = items[i++];
    } else if (isSpaceChar(c)) {
      while (i < length && isSpaceChar(items[i])) ++i;
      // "a \t b" becomes "a b", or "ab" with flags 2.
      if (!(flags & 2)) items[w++] = u' ';
    } else {
      while (i < length && !isSpaceChar(items[i]) && !(keepQuoted && isQuote(items[i])))
        items[w++] = items[i++];
    }
  }
  length = w;
  items[length] = 0;
}

bool StrStoreW::unquote()
{
  // Only a double quotation mark at index 0 opens the quoted text.
  if (length < 2 || items[0] != u'"') return false;
  unsigned close = 1;
  while (close < length && items[close] != u'"') ++close;
  if (close == length) return false;
  // Text after the closing mark is dropped; in "\"a\"b" the close is at 2, so the result is "a".
  length = close - 1;
  std::memmove(items, items + 1, length * sizeof(char16_t));
  items[length] = 0;
  return true;
}

int StrStoreW::removeNonLetters()
{
  unsigned w = 0;
  for (unsigned i = 0; i < length; ++i) {
    const char16_t c = items[i];
    if (vlm::isAlphaUnit(c) || (c >= 0x00C0 && c <= 0x017F)) items[w++] = c;
  }
  length = w;
  items[length] = 0;
  return 1;
}

int StrStoreW::stripTags()
{
  int spans = 0;
  unsigned w = 0, i = 0;
  while (i < length) {
    if (items[i] != u'<') {
      items[w++] = items[i++];
      continue;
    }
    // An unclosed '<' removes all text to the end and still counts as a span; inside a tag, a
    // quote hides every '>' until the same mark appears again.
    ++spans;
    ++i;
    char16_t quote = 0;
    while (i < length) {
      const char16_t c = items[i++];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (isQuote(c)) {
        quote = c;
      } else if (c == u'>') {
        break;
      }
    }
  }
  length = w;
  items[length] = 0;
  return spans;
}

void StrStoreW::capitalizeWords()
{
  unsigned i = 0;
  while (i < length) {
    while (i < length && isSpaceChar(items[i])) ++i;
    // Words are runs between white space, and only words starting with a letter are changed:
    // "hELLO 2nd" becomes "Hello 2nd".
    const bool letterFirst = i < length && vlm::isAlphaUnit(items[i]);
    if (letterFirst) items[i] = vlm::toUpperUnit(items[i]);
    for (++i; i < length && !isSpaceChar(items[i]); ++i)
      if (letterFirst && vlm::isAlphaUnit(items[i])) items[i] = vlm::toLowerUnit(items[i]);
  }
}

int StrStoreW::swapCase()
{
  int changed = 0;
  for (unsigned i = 0; i < length; ++i) {
    const char16_t c = items[i];
    char16_t to = c;
    if (vlm::isUpperUnit(c))
      to = vlm::toLowerUnit(c);
    else if (vlm::isLowerUnit(c))
      to = vlm::toUpperUnit(c);
    // Only units whose value really changes are counted.
    if (to != c) {
      items[i] = to;
      ++changed;
    }
  }
  return changed;
}

int toLowerCountUpper(char16_t *text)
{
  int upper = 0;
  // A null text returns 0. Every unit goes through toLowerUnit, but only the ones that were
  // upper-case are counted.
  for (char16_t *p = text; p && *p; ++p) {
    if (vlm::isUpperUnit(*p)) ++upper;
    *p = vlm::toLowerUnit(*p);
  }
  return upper;
}

int toUpperCountLower(char16_t *text)
{
  int lower = 0;
  for (char16_t *p = text; p && *p; ++p) {
    if (vlm::isLowerUnit(*p)) ++lower;
    *p = vlm::toUpperUnit(*p);
  }
  return lower;
}
