// File filters: the user's edits survive the merge with the defaults; the dialog's filter text.
#include "app/settings/filefilters.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFilters, MergeTable)
{
  // Each row gives the stored list before the merge, the position to check afterwards, the entry
  // expected there, and the merged list's length.
  struct Row {
    const char* name;
    std::vector<std::u16string> stored;
    size_t at;
    std::u16string expected;
    size_t size;
  };
  // Sixteen defaults always come first. A stored entry whose name matches a default, in any case,
  // takes that default's place with its own text. Later stored entries of the same name are
  // dropped. Other names follow the defaults in stored order, so Markdown lands at 16.
  const Row rows[] = {
    {"empty: All Files first", {}, 0, u"All Files (*.*)", 16},
    {"empty: Web Files 14th", {}, 13, u"Web Files (*.css;*.htm;*.html;*.php;*.php?;*.asp;*.xht;*.?html;*.shtm;*.asa;*.?spx;*.js;*.mjs;*.cjs;*.jsp;*.cfm;*.cfml;*.dwt;*.smi;*.smil;*.tpl;*.wml;*.htaccess)", 16},
    {"edited HTML filter keeps its pattern as the fifth", {u"HTML Files (*.htm)"}, 4, u"HTML Files (*.htm)", 16},
    {"name compared in any case", {u"html files (*.htm)"}, 4, u"html files (*.htm)", 16},
    {"another name stays after the defaults", {u"Markdown Files (*.md)"}, 16, u"Markdown Files (*.md)", 17},
    {"every stored entry of a default's name goes; the first one's patterns win",
     {u"HTML Files (*.htm)", u"Markdown Files (*.md)", u"HTML Files (*.html)", u"html files (*.x)"}, 4,
     u"HTML Files (*.htm)", 17},
    {"duplicates gone: the other name follows the defaults", {u"CSS Files (*.c1)", u"CSS Files (*.c2)", u"Markdown Files (*.md)"},
     16, u"Markdown Files (*.md)", 17},
  };
  for (const Row& r : rows) {
    std::vector<std::u16string> list = r.stored;
    mergeDefaultFileFilters(list);
    // ASSERT rather than EXPECT: a list shorter than expected ends the test before list[r.at]
    // could read past its end.
    ASSERT_EQ(list.size(), r.size) << r.name;
    EXPECT_EQ(list[r.at], r.expected) << r.name;
  }
}

TEST(FileFilters, TwentyFirstEntryIsDropped)
{
  std::vector<std::u16string> list;
  // Five own names plus the 16 defaults would make 21 entries.
  for (int i = 0; i < 5; ++i)
    list.push_back(u"Own" + std::u16string(1, char16_t(u'A' + i)) + u" (*.x)");
  mergeDefaultFileFilters(list);
  // The merged list holds 20, so OwnA to OwnD sit at 16 to 19 and OwnE is the entry dropped.
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(list[16], u"OwnA (*.x)");
  EXPECT_EQ(list[19], u"OwnD (*.x)");
  // Merging again changes nothing: the list is stable across starts.
  const auto once = list;
  mergeDefaultFileFilters(list);
  EXPECT_EQ(list, once);
}

TEST(FileFilters, FilterTextAndDefaultIndex)
{
  std::vector<std::u16string> list;
  mergeDefaultFileFilters(list);
  const OpenFilter f = buildOpenFilter(list);
  // The text pairs each entry's whole text with the patterns between its parentheses, joined by
  // "|".
  EXPECT_EQ(f.text.substr(0, 29), u"All Files (*.*)|*.*|C/C++ Fil");
  // The index is 1-based among the entries that reached the text: 14 is Web Files, the 14th
  // default.
  EXPECT_EQ(f.index, 14);

  const OpenFilter g = buildOpenFilter({u"No patterns", u"A (*.a)", u"Broken (*.b", u"my web files ( *.w ) "});
  // "No patterns" and "Broken (*.b" have no closed parentheses and are left out, which makes "my
  // web files" the second entry. Its pattern keeps the trailing space of " *.w ".
  EXPECT_EQ(g.text, u"A (*.a)|*.a|my web files ( *.w ) |*.w ");
  EXPECT_EQ(g.index, 2);
  // With no web entry in the list, the index falls back to 1.
  EXPECT_EQ(buildOpenFilter({u"A (*.a)"}).index, 1);
}

} // namespace
