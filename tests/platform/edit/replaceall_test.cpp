// Replace All of plain text, found in the buffer's bytes for an ASCII word: the same text and
// count as finding each match in the UTF-16 text and replacing it, case, whole words, bounds and
// the few characters whose lowercase is an ASCII letter included.
#include "edittestsupport.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editsearch.h"

#include <gtest/gtest.h>

namespace vlm {
namespace {

struct PlainCase {
  const char *name;
  const char16_t *text;
  const char16_t *search;
  const char16_t *replace;
  unsigned options;
  int boundStart, boundEnd;
  int count;
};

const PlainCase kPlainCases[] = {
    {"IgnoringCase", u"Foo foo FOO fOo", u"foo", u"x", 0, 0, -1, 4},
    {"CaseSensitive", u"Foo foo FOO fOo", u"foo", u"x", soCaseSensitive, 0, -1, 1},
    {"WholeWordsBesideNonAsciiLetters", u"\u00E9foo foo\u00E9 foo \U0001F600foo foo_ 1foo", u"foo", u"bar",
     soWholeWords, 0, -1, 2},
    {"WithinBounds", u"ab ab ab ab", u"ab", u"X", 0, 2, 8, 2},
    {"ReplacementWithLineBreaksAndNonAscii", u"a;b;c", u";", u"\u00E9\n\U0001F600", 0, 0, -1, 2},
    {"KelvinSignFoldsToK", u"\u212Aey key KEY", u"key", u"K", 0, 0, -1, 3},
    {"DottedCapitalIFoldsToI", u"\u0130t it IT", u"it", u"-", 0, 0, -1, 3},
    {"KelvinSignKeptWhenCaseSensitive", u"\u212Aey key", u"key", u"K", soCaseSensitive, 0, -1, 1},
    {"NoMatch", u"abc", u"zz", u"y", 0, 0, -1, 0},
    {"AfterNonBmpText", u"\U0001F600\U0001F600 word\r\nword", u"word", u"w", 0, 0, -1, 2},
};

class PlainReplaceAll : public ::testing::TestWithParam<PlainCase> {
protected:
  void SetUp() override { test::ensureApplication(); }
};

TEST_P(PlainReplaceAll, SameAsReplacingEachMatch)
{
  const PlainCase &c = GetParam();
  SearchArguments args;
  args.search = c.search;
  args.replace = c.replace;
  args.options = c.options;
  EditDocument doc, reference;
  doc.setText(c.text);
  reference.setText(c.text);
  const int end = c.boundEnd < 0 ? reference.length() : c.boundEnd;
  std::vector<SearchMatch> matches;
  for (int from = c.boundStart;;) {
    const SearchMatch m = findInDocument(reference, args, from, true, c.boundStart, end);
    if (!m.found() || m.start < from)
      break;
    matches.push_back(m);
    from = m.start + std::max(m.length, 1);
  }
  for (auto it = matches.rbegin(); it != matches.rend(); ++it)
    reference.replaceText(it->start, it->length, c.replace);
  EXPECT_EQ(static_cast<int>(matches.size()), c.count);
  EXPECT_EQ(replaceAllInDocument(doc, args, c.boundStart, c.boundEnd), c.count);
  EXPECT_EQ(doc.text(), reference.text());
  if (c.count > 0) {
    doc.undo();
    EXPECT_EQ(doc.text(), c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PlainReplaceAll, ::testing::ValuesIn(kPlainCases),
                         [](const ::testing::TestParamInfo<PlainCase> &info) { return info.param.name; });

// \C would match one byte of a character: the document would be left holding half a character.
TEST(RegexReplaceAll, SingleByteEscapeIsRefusedAndTheTextKept)
{
  test::ensureApplication();
  EditDocument doc;
  doc.setText(u"a\u00E9\U0001F600");
  SearchArguments args;
  args.replace = u"x";
  args.options = soRegexp;
  for (const char16_t *pattern : {u"\\C", u"[a]\\C", u"(?i)\\C{2}"}) {
    args.search = pattern;
    EXPECT_FALSE(isValidSearch(args));
    EXPECT_NE(searchPatternError(args).find(u"\\C"), std::u16string::npos);
    EXPECT_EQ(replaceAllInDocument(doc, args), 0);
    EXPECT_EQ(doc.text(), u"a\u00E9\U0001F600");
  }
}

} // namespace
} // namespace vlm
