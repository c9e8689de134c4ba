// StrStoreW searching and comparing, and the same operations on plain NUL-terminated texts.
#include "foundation/strstorew.h"

#include "platform/base/charclass.h"
#include "platform/base/widecompare.h"

#include <string>

namespace {

// True when the n units at at equal the first n units of pattern, compared case-insensitively when
// noCase is set; the caller must make sure n units are there to read.
bool matchesAt(const char16_t *at, const char16_t *pattern, std::size_t n, bool noCase)
{
  return noCase ? vlm::compareNoCaseN(at, pattern, n) == 0 : vlm::compareUnitsN(at, pattern, n) == 0;
}

// Upper-cases ASCII letters directly and hands every other unit to vlm::toUpperUnit, so the common
// ASCII case skips the library call.
char16_t upperUnit(char16_t c)
{
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  return vlm::toUpperUnit(c);
}

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

} // namespace

// The test for c comes before the test for the end of the text, so a search for 0 returns a
// pointer to the terminator instead of null.
const char16_t *findChar(const char16_t *text, char16_t c)
{
  if (!text) return nullptr;
  for (;; ++text) {
    if (*text == c) return text;
    if (!*text) return nullptr;
  }
}

// The loop runs up to and including index n, so a search for 0 finds the terminator at n; a start
// past n gives -1.
int indexOfChar(const char16_t *text, char16_t c, int start)
{
  if (!text || start < 0) return -1;
  const int n = static_cast<int>(vlm::unitLength(text));
  for (int i = start; i <= n; ++i)
    if (text[i] == c) return i;
  return -1;
}

int StrStoreW::lastIndexOfChar(char16_t c) const
{
  for (unsigned i = length; i > 0; --i)
    if (items[i - 1] == c) return static_cast<int>(i - 1);
  return -1;
}

bool StrStoreW::containsChar(char16_t c) const
{
  // Unlike findChar and indexOfChar, 0 is never reported as present.
  if (c == 0) return false;
  for (unsigned i = 0; i < length; ++i)
    if (items[i] == c) return true;
  return false;
}

// Scans back from the end; 0 when the text is empty or all white space.
char16_t StrStoreW::lastNonSpaceChar() const
{
  for (unsigned i = length; i > 0; --i)
    if (!isSpaceChar(items[i - 1])) return items[i - 1];
  return 0;
}

// Flags 2 makes this a suffix test: the result is n - m when text ends with pattern and -1
// otherwise, so an empty pattern gives n. Flags 4 folds case. Without flags 2 an empty pattern
// gives -1.
int findSubstring(const char16_t *text, const char16_t *pattern, flags_t flags)
{
  if (!pattern) return -1;
  if (!text) text = u"";
  const bool noCase = flags & 4;
  const std::size_t n = vlm::unitLength(text), m = vlm::unitLength(pattern);
  if (flags & 2) {
    if (m > n || !matchesAt(text + n - m, pattern, m, noCase)) return -1;
    return static_cast<int>(n - m);
  }
  if (m == 0) return -1;
  if (noCase) return findNoCase(text, pattern);
  // The first unit is compared before the full match so most positions cost one comparison.
  for (std::size_t i = 0; i + m <= n; ++i)
    if (text[i] == pattern[0] && matchesAt(text + i, pattern, m, false)) return static_cast<int>(i);
  return -1;
}

int StrStoreW::find(const char16_t *pattern, flags_t flags) const { return findSubstring(items, pattern, flags); }

int StrStoreW::findFrom(const char16_t *text, const char16_t *pattern, int start)
{
  const std::size_t n = vlm::unitLength(text);
  if (!text || start < 0 || static_cast<std::size_t>(start) > n) return -1;
  const int at = findSubstring(text + start, pattern, 0);
  return at < 0 ? -1 : at + start;
}

// Example: text "aXbc", pattern "xb", start 0: first is 'X', and index 1 matches on the first unit
// and then in full, so the result is 1.
int findNoCaseFrom(const char16_t *text, const char16_t *pattern, int start)
{
  const std::size_t n = vlm::unitLength(text), m = vlm::unitLength(pattern);
  if (m == 0 || start < 0 || static_cast<std::size_t>(start) > n) return -1;
  // A cheap first-unit test, then the whole pattern folded.
  const char16_t first = upperUnit(pattern[0]);
  for (std::size_t i = static_cast<std::size_t>(start); i + m <= n; ++i)
    if (upperUnit(text[i]) == first && vlm::compareNoCaseN(text + i, pattern, m) == 0)
      return static_cast<int>(i);
  return -1;
}

int findNoCase(const char16_t *text, const char16_t *pattern) { return findNoCaseFrom(text, pattern, 0); }

// Folds ASCII letters only. Example: bytes "xAbC", pattern "bc": index 2 passes the first-byte
// test, k reaches 2 at the pattern's end, so the result is 2.
int findNoCaseA(const char *bytes, const char *pattern)
{
  if (!bytes || !pattern || !*pattern) return -1;
  const char first = asciiUpper(*pattern);
  for (const char *p = bytes; *p; ++p) {
    if (asciiUpper(*p) != first) continue;
    std::size_t k = 0;
    while (pattern[k] && p[k] && asciiUpper(p[k]) == asciiUpper(pattern[k])) ++k;
    if (!pattern[k]) return static_cast<int>(p - bytes);
  }
  return -1;
}

// Scans from the last possible start back to index 0. Flags 2 selects an exact comparison; without
// it the match ignores case.
int StrStoreW::findLast(const char16_t *text, const char16_t *pattern, flags_t flags)
{
  const std::size_t n = vlm::unitLength(text), m = vlm::unitLength(pattern);
  if (n == 0 || m == 0 || m > n) return -1;
  const bool noCase = !(flags & 2);
  for (std::size_t i = n - m + 1; i > 0; --i)
    if (matchesAt(text + i - 1, pattern, m, noCase)) return static_cast<int>(i - 1);
  return -1;
}

// Both the list and this string get commas at each end, so only a whole item matches. Example: "b"
// in "a,b,c" searches ",b," in ",a,b,c,", which is found at 2; that is also b's index in the
// unpadded list. Flags 1 must be set or the result is -1.
int StrStoreW::findInCommaList(const char16_t *list, flags_t flags) const
{
  if (!(flags & 1) || length == 0 || !list) return -1;
  const std::u16string padded = u"," + std::u16string(list) + u",";
  const std::u16string item = u"," + std::u16string(view()) + u",";
  return findNoCase(padded.c_str(), item.c_str());
}

int StrStoreW::findWholeWord(const char16_t *text, const char16_t *word, char16_t separator)
{
  const std::size_t n = vlm::unitLength(text), m = vlm::unitLength(word);
  if (n == 0 || m == 0) return -1;
  for (int from = 0;;) {
    const int at = findNoCaseFrom(text, word, from);
    if (at < 0) return -1;
    // at + m can be the terminator's index, so the end of the text counts as a boundary.
    const char16_t after = text[at + m];
    if ((at == 0 || text[at - 1] == separator) && (after == 0 || after == separator)) return at;
    from = at + 2;
  }
}

// Only the first case-insensitive occurrence is checked for white-space boundaries. If it fails,
// the word still counts when a quotation mark bounds it anywhere. Example: in say "Word", the
// occurrence at 5 follows a quotation mark, so the quote-bounded search succeeds.
bool containsWord(const char16_t *text, const char16_t *word)
{
  const std::size_t m = vlm::unitLength(word);
  if (!text || m == 0) return false;
  const int at = findNoCase(text, word);
  if (at < 0) return false;
  const char16_t after = text[at + m];
  if ((at == 0 || isSpaceChar(text[at - 1])) && (after == 0 || isSpaceChar(after))) return true;
  return StrStoreW::findWholeWord(text, word, u'"') >= 0;
}

bool StrStoreW::isEqualNoCase(const StrStoreW &a, const StrStoreW &b)
{
  try {
    return a.length == b.length && vlm::compareNoCaseN(a.items, b.items, a.length) == 0;
  } catch (const Exception &e) {
    throwTagged(u"2011041295: ", e);
  }
}

bool endsWith(const char16_t *text, const char16_t *suffix, flags_t flags)
{
  if (!text || !suffix) return false;
  const std::size_t n = vlm::unitLength(text), m = vlm::unitLength(suffix);
  // Flags 1 folds case. An empty suffix always matches.
  return m <= n && matchesAt(text + n - m, suffix, m, flags & 1);
}

bool endsWithNoCaseW(const char16_t *text, const char16_t *suffix) { return endsWith(text, suffix, 1); }

bool StrStoreW::endsWith(const char16_t *text) const { return ::endsWith(items, text, 0); }

bool StrStoreW::endsWithNoCase(const char16_t *text) const { return ::endsWith(items, text, 1); }

// The list ends at its first null or empty entry, so entries after an empty one are never
// compared.
bool isInListNoCase(const char16_t *text, const char16_t *const *list)
{
  if (!text || !list) return false;
  for (; *list && **list; ++list)
    if (vlm::compareNoCase(text, *list) == 0) return true;
  return false;
}

bool startsWithAnyNoCase(const char16_t *text, const char16_t *const *list)
{
  if (!text || !list) return false;
  for (; *list && **list; ++list)
    if (vlm::compareNoCaseN(text, *list, vlm::unitLength(*list)) == 0) return true;
  return false;
}

bool StrStoreW::StrStoreW_Ptr_Less_Case::operator()(const StrStoreW *a, const StrStoreW *b) const
{
  // Orders case-sensitively through operator< on the two views; the NoCase variant below uses
  // vlm::compareNoCase.
  return a->view() < b->view();
}

bool StrStoreW::StrStoreW_Ptr_Less_NoCase::operator()(const StrStoreW *a, const StrStoreW *b) const
{
  return vlm::compareNoCase(a->items, b->items) < 0;
}
