// StrStoreW editing, searching and comparing.
#include "foundation/strstorew.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StrStoreWEdit, ReplaceAll)
{
  struct Row { const char16_t *text, *pattern, *replacement; bool caseSensitive, firstOnly;
               const char16_t *result; int count; };
  // Matches are taken left to right without overlap, so "aaaa" with "aa" gives two replacements,
  // or one when firstOnly is set; an empty or null pattern changes nothing and returns 0.
  const Row rows[] = {
    {u"aaaa", u"aa", u"b", true, false, u"bb", 2},
    {u"aaaa", u"aa", u"b", true, true, u"baa", 1},
    {u"aaaa", u"", u"b", true, false, u"aaaa", 0},
    {u"aaaa", nullptr, u"b", true, false, u"aaaa", 0},
    {u"", u"a", u"b", true, false, u"", 0},
    {u"aXa", u"x", u"yy", true, false, u"aXa", 0},
    {u"aXa", u"x", u"yy", false, false, u"ayya", 1},
    {u"\u00c4rger \u00e4rger", u"\u00e4rger", u"-", false, false, u"- -", 2},  // non-ASCII folds
    {u"abcabc", u"abc", nullptr, true, false, u"", 2},                          // null replacement is empty
    {u"xabab", u"ab", u"abab", true, false, u"xabababab", 2},                   // the replacement is not rescanned
  };
  for (const Row &r : rows) {
    StrStoreW s(r.text);
    // The return value is the number of replacements; utf8 from test_text.h turns the expected
    // text into a readable message.
    EXPECT_EQ(s.replaceAll(r.pattern, r.replacement, r.caseSensitive, r.firstOnly), r.count) << utf8(r.result);
    EXPECT_EQ(s.view(), r.result);
  }

  StrStoreW s(u"abab");
  // Searching starts at the given index: from 1 in "abab" only the match at 2 is replaced; from 3
  // in "abX" nothing is left to find.
  EXPECT_EQ(s.replaceAllFrom(StrStoreW(u"ab"), StrStoreW(u"X"), true, 1), 1);
  EXPECT_EQ(s.view(), u"abX");
  EXPECT_EQ(s.replaceAllFrom(StrStoreW(u"ab"), StrStoreW(u"X"), true, 3), 0);

  StrStoreW last(u"A.b.a.B");
  // Only the last case-insensitive match is replaced: in "A.b.a.B" that is the final "B", while
  // the earlier "b" stays.
  EXPECT_EQ(last.replaceLastNoCase(u"b", u"[]"), 1);
  EXPECT_EQ(last.view(), u"A.b.a.[]");
  // An empty pattern returns -1, while a pattern that does not occur returns 0.
  EXPECT_EQ(last.replaceLastNoCase(u"", u"x"), -1);
  EXPECT_EQ(last.replaceLastNoCase(u"q", u"x"), 0);
}

TEST(StrStoreWEdit, CuttingAndTrimming)
{
  StrStoreW s(u"abcdef");
  // truncate removes that many units from the end and returns the string, so calls chain; a
  // negative count leaves the text as it is.
  EXPECT_EQ(s.truncate(2).view(), u"abcd");
  EXPECT_EQ(s.truncate(-1).view(), u"abcd");
  // Cuts at the first occurrence and returns its index, or returns -1 and keeps the text when the
  // character is absent.
  EXPECT_EQ(s.truncateAtChar(u'c'), 2);
  EXPECT_EQ(s.view(), u"ab");
  EXPECT_EQ(s.truncateAtChar(u'z'), -1);
  s.setString(u"abcdef");
  EXPECT_EQ(s.removeLeading(2), 2);
  EXPECT_EQ(s.view(), u"cdef");
  // The count is clamped to the length: 9 asked, 4 removed and returned.
  EXPECT_EQ(s.removeLeading(9), 4);
  EXPECT_EQ(s.view(), u"");

  s.setString(u"index.HTML");
  // The suffix is matched regardless of case and the number of removed units is returned; an empty
  // suffix removes nothing.
  EXPECT_EQ(s.removeSuffixNoCase(u".html"), 5);
  EXPECT_EQ(s.view(), u"index");
  EXPECT_EQ(s.removeSuffixNoCase(u""), 0);

  StrStoreW hash;
  s.setString(u"page.htm#top#x");
  // The part from the last '#' moves into the given string and its length is returned; without a
  // '#' the result is 0 and the target is emptied.
  EXPECT_EQ(s.cutAtLastHash(&hash), 2);
  EXPECT_EQ(s.view(), u"page.htm#top");
  EXPECT_EQ(hash.view(), u"#x");
  s.setString(u"plain");
  EXPECT_EQ(s.cutAtLastHash(&hash), 0);
  EXPECT_EQ(hash.view(), u"");

  s.setString(u"C:\\dir\\file");
  // Argument 0 keeps the last backslash, argument 1 removes it as well.
  EXPECT_TRUE(s.cutAtLastBackslash(0));
  EXPECT_EQ(s.view(), u"C:\\dir\\");
  EXPECT_TRUE(s.cutAtLastBackslash(1));
  EXPECT_EQ(s.view(), u"C:\\dir");

  // Trimming takes off blanks, tabs, line breaks, the ideographic space U+3000 and the no-break
  // space U+00A0 at both ends, but keeps the inner double space.
  s.setString(u" \t\u3000 a  b\u00a0\r\n");
  s.trim();
  EXPECT_EQ(s.view(), u"a  b");
  s.setString(u" \t ");
  s.trim();
  EXPECT_EQ(s.view(), u"");
}

TEST(StrStoreWEdit, RemoveLastPathComponent)
{
  // Flags 1 handle backslash paths and flags 2 slash paths; the result is 1 when a component was
  // removed, 0 when only a root or single name is left, and -1 for flags 0. Surrounding blanks and
  // a trailing separator are dropped before the last component goes.
  struct Row { const char16_t *path; flags_t flags; int result; const char16_t *after; };
  const Row rows[] = {
    {u"C:\\dir\\file\\", 1, 1, u"C:\\dir"},
    {u"\\\\server", 1, 0, u"\\\\server"},
    {u"\\\\server\\share", 1, 1, u"\\\\server"},
    {u"http://host", 2, 0, u"http://host"},
    {u" /home/user/docs/ ", 2, 1, u"/home/user"},
    {u"file", 2, 0, u"file"},
    {u"/a/b", 0, -1, u"/a/b"},
  };
  for (const Row &r : rows) {
    StrStoreW s(r.path);
    EXPECT_EQ(s.removeLastPathComponent(r.flags), r.result) << utf8(r.after);
    EXPECT_EQ(s.view(), r.after);
  }
}

TEST(StrStoreWEdit, CollapseWhitespace)
{
  // Flags 0 turn each run of whitespace, line breaks included, into one space; flags 1 leave runs
  // inside double or single quotes alone, also after an unclosed quote; flags 2 drop the runs
  // entirely.
  struct Row { const char16_t *text; flags_t flags; const char16_t *result; };
  const Row rows[] = {
    {u"  a \t\r\n b  ", 0, u" a b "},
    {u"a  \"x   y\"  b", 1, u"a \"x   y\" b"},
    {u"a  'x   y'  b", 1, u"a 'x   y' b"},
    {u"a  \"x   y\"  b", 0, u"a \"x y\" b"},
    {u"a  b", 2, u"ab"},
    {u"a \"open  quote", 1, u"a \"open  quote"},
  };
  for (const Row &r : rows) {
    StrStoreW s(r.text);
    s.collapseWhitespace(r.flags);
    EXPECT_EQ(s.view(), r.result);
  }
}

TEST(StrStoreWEdit, StripTagsUnquoteAndLetters)
{
  // stripTags removes each span from '<' to '>', skips a '>' inside a quoted attribute value, and
  // returns the number of spans removed.
  struct Row { const char16_t *text; const char16_t *result; int spans; };
  const Row rows[] = {
    {u"a<b title='x>y'>c", u"ac", 1},
    {u"<p class=\"a>b\">x</p>", u"x", 2},
    {u"x < y", u"x ", 1},  // an unclosed span runs to the end
    {u"no tags", u"no tags", 0},
  };
  for (const Row &r : rows) {
    StrStoreW s(r.text);
    EXPECT_EQ(s.stripTags(), r.spans) << utf8(r.result);
    EXPECT_EQ(s.view(), r.result);
  }

  StrStoreW q(u"\"a b\"rest");
  // Only the text between the first pair of double quotes is kept, and whatever follows the
  // closing quote is dropped; without a closing quote unquote returns false and leaves the text
  // unchanged.
  EXPECT_TRUE(q.unquote());
  EXPECT_EQ(q.view(), u"a b");
  q.setString(u"\"open");
  EXPECT_FALSE(q.unquote());
  EXPECT_EQ(q.view(), u"\"open");

  StrStoreW letters(u"a1-\u00df \u00c0\u017f\u0180z");
  // Digits, '-' and the blank go, while Latin letters beyond ASCII such as U+00DF, U+017F and
  // U+0180 stay.
  EXPECT_EQ(letters.removeNonLetters(), 1);
  EXPECT_EQ(letters.view(), u"a\u00df\u00c0\u017f\u0180z");
}

TEST(StrStoreWEdit, CaseChangesWorkOnNonAsciiUnits)
{
  StrStoreW s(u"\u00e9COLE \u00fcber 1st x\u00c4\u00c4");
  // Each word's first unit is upper-cased and the rest lower-cased, including non-ASCII Latin
  // letters; a word that starts with a digit keeps "st" in lower case.
  s.capitalizeWords();
  EXPECT_EQ(s.view(), u"\u00c9cole \u00dcber 1st X\u00e4\u00e4");
  // Every letter is inverted and the changed units are counted: 5 in École, 4 in Über, 2 in 1st
  // and 3 in Xää make 14.
  EXPECT_EQ(s.swapCase(), 14);
  EXPECT_EQ(s.view(), u"\u00e9COLE \u00fcBER 1ST x\u00c4\u00c4");

  std::u16string text = u"\u0416\u0436Ab1";
  // Lowers in place and returns how many upper-case units it met, here U+0416 and 'A'; the next
  // call upper-cases and finds the 4 lower-case letters.
  EXPECT_EQ(toLowerCountUpper(text.data()), 2);
  EXPECT_EQ(text, u"\u0436\u0436ab1");
  EXPECT_EQ(toUpperCountLower(text.data()), 4);
  EXPECT_EQ(text, u"\u0416\u0416AB1");
}

TEST(StrStoreWSearch, FindFamily)
{
  // With flags 0 the match is case-sensitive, so "ABC" is found at 3; with 4 case is ignored and
  // it is found at 0; with 2 an empty pattern matches at the length, 3.
  EXPECT_EQ(findSubstring(u"abcABC", u"ABC", 0), 3);
  EXPECT_EQ(findSubstring(u"abcABC", u"ABC", 4), 0);
  EXPECT_EQ(findSubstring(u"file.HTM", u".htm", 2 | 4), 4);
  EXPECT_EQ(findSubstring(u"file.HTM", u".htm", 2), -1);
  EXPECT_EQ(findSubstring(u"abc", u"", 0), -1);
  EXPECT_EQ(findSubstring(u"abc", u"", 2), 3);
  EXPECT_EQ(findSubstring(u"abc", nullptr, 2), -1);
  // The search starts at index 1, so the second "ab" at 2 is found.
  EXPECT_EQ(StrStoreW::findFrom(u"abab", u"ab", 1), 2);
  EXPECT_EQ(findNoCase(u"x\u00c4RGER", u"\u00e4rger"), 1);
  EXPECT_EQ(findNoCaseFrom(u"aXaX", u"x", 2), 3);
  EXPECT_EQ(findNoCaseA("Content-TYPE: x", "type"), 8);
  EXPECT_EQ(StrStoreW::findLast(u"aXax", u"x", 0), 3);
  EXPECT_EQ(StrStoreW::findLast(u"aXax", u"X", 2), 1);
  EXPECT_EQ(StrStoreW::findLast(u"", u"X", 0), -1);
  EXPECT_EQ(indexOfChar(u"abc", u'c', 1), 2);
  // Searching for NUL finds the terminator, giving the length 3.
  EXPECT_EQ(indexOfChar(u"abc", 0, 0), 3);
  EXPECT_EQ(findChar(u"abc", u'z'), nullptr);

  StrStoreW s(u"a b \t");
  // The trailing tab and blank are skipped to reach 'b'.
  EXPECT_EQ(s.lastNonSpaceChar(), u'b');
  EXPECT_EQ(s.lastIndexOfChar(u' '), 3);
  EXPECT_TRUE(s.containsChar(u'b'));
  // The terminator does not count as a contained character.
  EXPECT_FALSE(s.containsChar(0));
}

TEST(StrStoreWSearch, CommaListAndWords)
{
  // The result is the index of the matching entry inside the list; "htm" matches the whole second
  // entry at 5, not the front of "html", and a mere prefix such as "ht" gives -1.
  EXPECT_EQ(StrStoreW(u"htm").findInCommaList(u"html,htm", 1), 5);
  EXPECT_EQ(StrStoreW(u"HTM").findInCommaList(u"html,htm", 1), 5);
  EXPECT_EQ(StrStoreW(u"ht").findInCommaList(u"html,htm", 1), -1);
  EXPECT_EQ(StrStoreW(u"htm").findInCommaList(u"html,htm", 0), -1);

  // A match counts only when bounded by the separator or the text ends, ignoring case, so "ab"
  // inside "abc" or "abd" does not count.
  EXPECT_EQ(StrStoreW::findWholeWord(u"abc,ab,x", u"AB", u','), 4);
  EXPECT_EQ(StrStoreW::findWholeWord(u"abc,abd", u"ab", u','), -1);
  // Words are blank-bounded and case is ignored; "-quietly" does not contain the word, but a
  // double-quoted "-quiet" does.
  EXPECT_TRUE(containsWord(u"run -Quiet now", u"-quiet"));
  EXPECT_FALSE(containsWord(u"run -quietly", u"-quiet"));
  EXPECT_TRUE(containsWord(u"x -quietly \"-quiet\"", u"-quiet"));
  EXPECT_FALSE(containsWord(u"x", u""));
}

TEST(StrStoreWSearch, Comparisons)
{
  // Case folding covers non-ASCII letters such as U+00C4 and U+00E4; strings of different lengths
  // are never equal.
  EXPECT_TRUE(StrStoreW::isEqualNoCase(StrStoreW(u"\u00c4bc"), StrStoreW(u"\u00e4BC")));
  EXPECT_FALSE(StrStoreW::isEqualNoCase(StrStoreW(u"abc"), StrStoreW(u"abcd")));
  StrStoreW s(u"Page.HTML");
  EXPECT_TRUE(s.endsWith(u"HTML"));
  EXPECT_FALSE(s.endsWith(u"html"));
  EXPECT_TRUE(s.endsWithNoCase(u".html"));
  EXPECT_TRUE(endsWithNoCaseW(u"a.\u00c4", u"\u00e4"));
  // The third argument 1 ignores case, 0 compares exactly; a null text gives false.
  EXPECT_TRUE(endsWith(u"abc", u"BC", 1));
  EXPECT_FALSE(endsWith(u"abc", u"BC", 0));
  EXPECT_FALSE(endsWith(nullptr, u"c", 1));

  // The list ends at its empty entry, so "never" behind it is never searched.
  const char16_t *const list[] = {u"utf-8", u"UTF-16", u"", u"never"};
  EXPECT_TRUE(isInListNoCase(u"utf-16", list));
  EXPECT_FALSE(isInListNoCase(u"utf", list));
  EXPECT_FALSE(isInListNoCase(u"never", list));  // after the ending entry
  EXPECT_TRUE(startsWithAnyNoCase(u"UTF-8 text", list));
  EXPECT_FALSE(startsWithAnyNoCase(u"text", list));

  StrStoreW a(u"b"), b(u"B"), c(u"a");
  // Compared exactly, "B" (U+0042) sorts before "b" (U+0062); ignoring case, the two are equal so
  // neither is less, and "a" comes before "B".
  EXPECT_TRUE(StrStoreW::StrStoreW_Ptr_Less_Case()(&b, &a));
  EXPECT_FALSE(StrStoreW::StrStoreW_Ptr_Less_NoCase()(&b, &a));
  EXPECT_TRUE(StrStoreW::StrStoreW_Ptr_Less_NoCase()(&c, &b));
}

} // namespace
