// Find in the buffer's bytes gives what a search of the lowered UTF-16 text gives: the first match
// at or after the caret, or the last one before it of those a search from the start takes, over a
// text long enough to cross the search's blocks, with characters whose lowercase is an ASCII
// letter, non-ASCII letters, supplementary characters and line breaks.
#include "edittestsupport.h"
#include "platform/base/charclass.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editsearch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vlm {
namespace {

bool isWordUnit(char16_t c)
{
  return isAlphaUnit(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

// The search as the UTF-16 text gives it: occurrences taken left to right from a start, each after
// the one before; whole words are those with no word unit on either side. Backward searches take
// the last of those taken from the text's start, worked out once per needle.
struct Reference {
  std::u16string text, lowered;
  const std::u16string &hay(const SearchArguments &args) const
  {
    return (args.options & soCaseSensitive) ? text : lowered;
  }
  std::u16string needle(const SearchArguments &args) const
  {
    std::u16string n = args.search;
    if (!(args.options & soCaseSensitive))
      for (auto &c : n)
        c = toLowerUnit(c);
    return n;
  }
  bool whole(const std::u16string &h, std::size_t s, std::size_t n) const
  {
    return (s == 0 || !isWordUnit(h[s - 1])) && (s + n >= h.size() || !isWordUnit(h[s + n]));
  }
  // The matches taken from start: all of them (forward: the first).
  std::vector<SearchMatch> taken(const SearchArguments &args, std::size_t start, bool firstOnly) const
  {
    const std::u16string &h = hay(args);
    const std::u16string n = needle(args);
    std::vector<SearchMatch> out;
    for (std::size_t pos = start; (pos = h.find(n, pos)) != std::u16string::npos; pos += n.size()) {
      if ((args.options & soWholeWords) && !whole(h, pos, n.size()))
        continue;
      out.push_back({static_cast<int>(pos), static_cast<int>(n.size())});
      if (firstOnly)
        break;
    }
    return out;
  }
};

// A text of pieces drawn by a fixed generator: letters of both cases, KELVIN SIGN and LATIN
// CAPITAL LETTER I WITH DOT ABOVE (lowercase "k" and "i"), accented letters, an emoji, line breaks.
std::u16string generate(std::size_t units, std::uint32_t seed)
{
  static const char16_t *const pieces[] = {u"a", u"A", u"b", u"k", u"K", u"\u212A", u"i", u"I", u"\u0130", u"\u00E9",
                                           u"\u00C9", u" ", u"\r\n", u"\U0001F600", u"_", u"x", u"ab", u"aa"};
  std::u16string out;
  std::uint32_t x = seed;
  while (out.size() < units) {
    x = x * 1664525u + 1013904223u;
    const std::u16string piece = pieces[(x >> 16) % (sizeof pieces / sizeof *pieces)];
    // Long stretches without a special character, so the fast path and the blocks both run.
    if ((x >> 8) % 4 == 0)
      out += std::u16string(((x >> 4) % 5000), u'x');
    out += piece;
  }
  return out;
}

struct Needle {
  const char16_t *search;
  unsigned options;
};

const Needle kNeedles[] = {
    {u"k", 0},
    {u"Ki", 0},
    {u"ki", soWholeWords},
    {u"aa", 0},                      // occurrences overlap
    {u"aab", soCaseSensitive},
    {u"\u00E9a", 0},                 // non-ASCII, without case
    {u"\u00C9", soCaseSensitive},
    {u"\U0001F600a", 0},
    {u"b\r\nA", 0},                  // across a line break
    {u"xk", soWholeWords},
    {u"\u212A", 0},
    {u"absent", 0},
};

TEST(SearchInPlace, SameAsTheUtf16Search)
{
  test::ensureApplication();
  Reference ref;
  ref.text = generate(1200000, 7);
  ref.lowered = ref.text;
  for (auto &c : ref.lowered)
    c = toLowerUnit(c);
  EditDocument doc;
  doc.setText(ref.text);
  ASSERT_EQ(doc.text(), ref.text);
  const int length = static_cast<int>(ref.text.size());
  std::vector<int> froms = {0, 1, length, length - 1};
  for (int i = 1; i < 12; ++i)
    froms.push_back(static_cast<int>((static_cast<long long>(length) * i * 7 / 12) % length));
  for (const Needle &needle : kNeedles) {
    SearchArguments args;
    args.search = needle.search;
    args.options = needle.options;
    const std::vector<SearchMatch> fromStart = ref.taken(args, 0, false);
    for (const bool forward : {true, false}) {
      for (const int from : froms) {
        SCOPED_TRACE(testing::Message() << "needle " << QString::fromStdU16String(args.search).toStdString()
                                        << " from " << from << (forward ? " forward" : " backward"));
        SearchMatch want;
        if (forward) {
          const auto first = ref.taken(args, static_cast<std::size_t>(from), true);
          if (!first.empty())
            want = first.front();
        } else {
          for (const SearchMatch &m : fromStart)
            if (m.start + m.length <= from)
              want = m;
        }
        const SearchMatch got = findInDocument(doc, args, from, forward);
        EXPECT_EQ(got.start, want.start);
        EXPECT_EQ(got.length, want.found() ? want.length : 0);
      }
    }
  }
}

} // namespace
} // namespace vlm
