// StrStoreExW: line reading, quote-aware search, integer lists, copies and locations.
#include "foundation/text/strstoreexw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Splits a text by calling readLine until it returns false; each line comes back without its
// line-break units.
std::vector<std::u16string> lines(const char16_t *text)
{
  StrStoreExW s;
  s.setString(text);
  std::vector<std::u16string> out;
  StrStoreW line;
  while (s.readLine(line)) out.push_back(line.toU16String());
  // Once readLine reports no more lines, the out parameter is expected to be empty, so a loop
  // never sees the last line twice.
  EXPECT_TRUE(line.isEmpty());
  return out;
}

TEST(StrStoreExW, ReadLine)
{
  using L = std::vector<std::u16string>;
  EXPECT_EQ(lines(u"a\r\nb\nc"), (L{u"a", u"b", u"c"}));
  EXPECT_EQ(lines(u"a\r\nb\n"), (L{u"a", u"b"})) << "a final line break opens no line";
  // In "a\r\r\nb" the lone CR ends the first line and the CR LF pair ends an empty second one.
  EXPECT_EQ(lines(u"a\r\r\nb"), (L{u"a", u"", u"b"}));
  EXPECT_EQ(lines(u"a\n\rb"), (L{u"a", u"", u"b"})) << "LF CR is two line ends";
  // A single LF gives one empty line, while an empty text gives none at all.
  EXPECT_EQ(lines(u"\n"), (L{u""}));
  EXPECT_EQ(lines(u""), L{});
}

TEST(StrStoreExW, FindCharOutsideQuotes)
{
  StrStoreExW s;
  s.setString(u"a href='x>y'>");
  // state carries the quote condition from one call or text to the next; 0 is outside quotes and,
  // as the checks below show, 2 is inside a double-quoted run.
  unsigned state = 0;
  // The '>' at index 9 lies inside the apostrophe run 'x>y', so the first one outside quotes is
  // the last unit, index 12.
  EXPECT_EQ(s.findCharOutsideQuotes(u'>', state), 12);
  EXPECT_EQ(state, 0u);
  EXPECT_EQ(s.findCharOutsideQuotes(u'>', state), -1) << "the scan goes on after the target";

  StrStoreExW inside;
  inside.setString(u"still quoted > here");
  state = 2;
  // Entering with state 2 and meeting no double quote, the whole text counts as quoted and the
  // state stays 2.
  EXPECT_EQ(inside.findCharOutsideQuotes(u'>', state), -1);
  EXPECT_EQ(state, 2u);

  StrStoreExW closing; // a run opened on an earlier text closes here
  closing.setString(u"x\" > y");
  // The double quote at index 1 closes the run carried in from the previous text, so the '>' at
  // index 3 counts and the state drops back to 0.
  EXPECT_EQ(closing.findCharOutsideQuotes(u'>', state), 3);
  EXPECT_EQ(state, 0u);

  StrStoreExW opens;
  opens.setString(u"a=\"b > c");
  state = 0;
  EXPECT_EQ(opens.findCharOutsideQuotes(u'>', state), -1);
  EXPECT_EQ(state, 2u) << "an unclosed run carries over to the next text";
}

TEST(StrStoreExW, IntLists)
{
  // The accepted form is a first field of 1, then a count, then that many values, each field
  // followed by a comma; the result is the count or -1. "2,1,5," fails on its first field,
  // "1,2,5," has one value too few, "1,-1," has a negative count, and spaces and signs are
  // accepted.
  struct Case { std::u16string text; int result; };
  const Case cases[] = {
    {u"1,4,10,20,300,400,", 4}, {u"1,4,10,20,300,400", -1}, {u"2,1,5,", -1}, {u"1,2,5,", -1},
    {u"1,0,", 0},               {u"1, 2, -3, +4,", 2},      {u"1,1,5,x", -1}, {u"", -1},
    {u"1,-1,", -1},
  };
  for (const auto &c : cases) {
    StrStoreExW s;
    s.setString(c.text.c_str());
    IntStoreW numbers;
    // The failure message narrows each UTF-16 unit to char, which is enough for these ASCII texts.
    EXPECT_EQ(s.parseIntList(numbers), c.result) << std::string(c.text.begin(), c.text.end());
  }
  StrStoreExW s;
  s.setString(u"1,4,10,20,300,400,");
  IntStoreW numbers;
  ASSERT_EQ(s.parseIntList(numbers), 4);
  EXPECT_EQ(numbers[3], 400);

  IntStoreW two;
  two.add(1);
  two.add(-2);
  // setIntList replaces the text with the leading 1, the count and each value, every field closed
  // by a comma.
  EXPECT_TRUE(s.setIntList(two));
  EXPECT_EQ(s.toU16String(), u"1,2,1,-2,");
  IntStoreW back;
  EXPECT_EQ(s.parseIntList(back), 2);
  EXPECT_TRUE(back == two);
  EXPECT_TRUE(s.setIntList(IntStoreW()));
  // An empty list still writes the leading 1 and a count of 0.
  EXPECT_EQ(s.toU16String(), u"1,0,");
}

TEST(StrStoreExW, ResetDropsLocationsAndKeepsAttachments)
{
  StrStoreExW s;
  s.setString(u"text");
  // The second constructor argument is the line, as the check on previousLocation()->line shows.
  s.setCurrentLocation(new SpecificLocationW(1, 2, 3));
  s.makeLocations().addPointer(new SpecificLocationW(1, 2, 3));
  s.makeSubStrings().addPointer(new StrStoreW(u"piece"));
  s.makeNumbers().add(7);
  s.readPosition = 2;
  // reset(0) clears the text, read position and location list and turns the current location into
  // the previous one, but keeps substrings and numbers; reset(1) clears those too.
  s.reset(0);
  EXPECT_TRUE(s.isEmpty());
  EXPECT_EQ(s.readPosition, 0);
  EXPECT_EQ(s.currentLocation(), nullptr);
  ASSERT_NE(s.previousLocation(), nullptr);
  EXPECT_EQ(s.previousLocation()->line, 2);
  EXPECT_EQ(s.locations(), nullptr);
  EXPECT_EQ(s.subStrings()->getCount(), 1u);
  EXPECT_EQ(s.numbers()->getCount(), 1u);
  s.reset(1);
  EXPECT_EQ(s.subStrings()->getCount(), 0u);
  EXPECT_EQ(s.numbers()->getCount(), 0u);
}

TEST(StrStoreExW, CopyIsDeep)
{
  StrStoreExW s;
  s.setString(u"abc");
  s.firstValue = 5;
  s.readPosition = 1;
  s.setCurrentLocation(new SpecificLocationW(1, 4, 2));
  // After this the first location is only the previous one, which the copy leaves out.
  s.invalidateLocations(); // current becomes previous: not copied
  s.setCurrentLocation(new SpecificLocationW(2, 8, 1));
  s.makeChildren().addPointer(new StrStoreExW());
  s.makeSubStrings().addPointer(new StrStoreW(u"sub"));
  // Ten locations on a three-unit text; the copy keeps at most length + 1, which is 4.
  for (int i = 0; i < 10; ++i) s.makeLocations().addPointer(new SpecificLocationW(2, 8, i));
  s.makeNumbers().add(9);

  StrStoreExW copy(s);
  EXPECT_EQ(copy.toU16String(), u"abc");
  EXPECT_EQ(copy.firstValue, 5);
  EXPECT_EQ(copy.readPosition, 1);
  ASSERT_NE(copy.currentLocation(), nullptr);
  // The copy allocates its own location object with the same line.
  EXPECT_NE(copy.currentLocation(), s.currentLocation());
  EXPECT_EQ(copy.currentLocation()->line, 8);
  EXPECT_EQ(copy.previousLocation(), nullptr);
  EXPECT_EQ(copy.children()->getCount(), 1u);
  EXPECT_NE(copy.subStrings()->getPointer(0), s.subStrings()->getPointer(0));
  EXPECT_EQ(copy.subStrings()->getPointer(0)->toU16String(), u"sub");
  EXPECT_EQ(copy.locations()->getCount(), 4u) << "at most length + 1 locations";
  EXPECT_EQ((*copy.numbers())[0], 9);
}

} // namespace
