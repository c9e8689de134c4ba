// StrStoreW storage: capacities of constructors, set and append, own-buffer sources,
// and failed allocations.
#include "foundation/allocation.h"
#include "foundation/strstorew.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds n copies of one unit, for texts of exact lengths.
std::u16string units(unsigned n, char16_t c = u'x') { return std::u16string(n, c); }

// A string of exactly the given length and capacity.
StrStoreW sized(unsigned length, unsigned capacity)
{
  StrStoreW s(0, capacity);
  const std::u16string text = units(length);
  s.append(text.c_str());
  // The append fits without growth, so callers must pass length below capacity.
  EXPECT_EQ(s.getCapacity(), capacity);
  // Copying through a pointer with flag 0 keeps the source capacity, whereas the copy constructor
  // shrinks to length + 1.
  return StrStoreW(&s, 0);
}

TEST(StrStoreWStorage, ConstructorCapacities)
{
  // Each row holds a constructed string with the length and capacity it should have.
  struct Row { const char *name; StrStoreW s; unsigned length, capacity; };
  const std::u16string forty = units(40);
  StrStoreW half(0, 100);
  half.append(u"abc");
  const StrStoreW empty;
  StrStoreW full(0, 5);
  full.append(u"abcd");
  // A default or short text gets 32 units, a longer one length + 1, an exact flag or a copy length
  // + 1, and capacity 0 becomes 1. The range end pointer names the last unit, so u"ab\0cd" + 4
  // spans 5 units and gets exact capacity 6, though the text stops at the NUL. The lowest int
  // takes 11 units.
  const Row rows[] = {
    {"default", StrStoreW(), 0, 32},
    {"explicit capacity", StrStoreW(7, 10u), 0, 10},
    {"explicit capacity 0 is 1", StrStoreW(0, 0u), 0, 1},
    {"short text is at least 32", StrStoreW(u"abc"), 3, 32},
    {"long text is length+1", StrStoreW(forty.c_str()), 40, 41},
    {"null text", StrStoreW(static_cast<const char16_t *>(nullptr)), 0, 32},
    {"text, exact flag", StrStoreW(u"abc", 1u), 3, 4},
    {"text, no flag", StrStoreW(u"abc", 0u), 3, 32},
    {"range cut at embedded NUL", StrStoreW(u"ab\0cd", u"ab\0cd" + 4, 1u), 2, 6},
    {"range end before start", StrStoreW(u"abc" + 2, u"abc", 0u), 0, 32},
    {"integer", StrStoreW(-2147483647 - 1), 11, 32},
    {"platform string", StrStoreW(std::u16string(u"abcd")), 4, 5},
    {"copy of a default string", StrStoreW(empty), 0, 1},
    {"copy of a half-empty buffer", StrStoreW(half), 3, 4},
    {"copy of a full buffer", StrStoreW(full), 4, 5},
    {"copy, exact flag", StrStoreW(half, 1u), 3, 4},
    {"copy by pointer keeps capacity", StrStoreW(&half, 0u), 3, 100},
    {"copy by pointer, exact", StrStoreW(&half, 1u), 3, 4},
    {"copy of null pointer", StrStoreW(static_cast<const StrStoreW *>(nullptr), 1u), 0, 32},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(r.s.getLength(), r.length) << r.name;
    EXPECT_EQ(r.s.getCapacity(), r.capacity) << r.name;
    // Every buffer is NUL-terminated at its length, the cut range included.
    EXPECT_EQ(r.s.getBuffer()[r.length], 0) << r.name;
  }
  EXPECT_EQ(StrStoreW(-42).view(), u"-42");
}

TEST(StrStoreWStorage, AppendReserveDependsOnTheLengthBefore)
{
  struct Row { unsigned length, capacity, append, expected; };
  // The needed size is length + appended units + 1, plus a reserve picked by the length before the
  // append: 64 up to length 100, 200 up to 1000, then 1000 at 1001, 10000 at 10001 and 100000 at
  // 100001. For 5 + 5 units in 10, 11 are needed, so the capacity becomes 75.
  const Row rows[] = {
    {100, 101, 1, 166},        // 102 + 64
    {101, 102, 1, 303},        // 103 + 200
    {1000, 1001, 1, 1202},     // 1002 + 200
    {1001, 1002, 1, 2003},     // 1003 + 1000
    {10001, 10002, 1, 20003},  // 10003 + 10000
    {100001, 100002, 1, 200003},
    {5, 10, 4, 10},            // fits: no growth
    {5, 10, 5, 75},            // 11 + 64
  };
  for (const Row &r : rows) {
    StrStoreW s = sized(r.length, r.capacity);
    const std::u16string piece = units(r.append, u'y');
    s.append(piece.c_str());
    EXPECT_EQ(s.getCapacity(), r.expected) << r.length;
    EXPECT_EQ(s.getLength(), r.length + r.append);
    EXPECT_EQ(s.view().substr(r.length), piece);
  }
}

TEST(StrStoreWStorage, AppendCountsAndNulRules)
{
  StrStoreW s(u"ab");
  // A count takes only that many units of the source.
  s.append(u"cdef", 2);
  EXPECT_EQ(s.view(), u"abcd");
  s.append(u"xy\0\0", 4, 1);  // trailing NULs of the counted piece are left off
  EXPECT_EQ(s.view(), u"abcdxy");
  // An empty source, a null source and a zero count all append nothing.
  s.append(u"", 5);
  s.append(nullptr, 3);
  s.append(u"zz", 0);
  EXPECT_EQ(s.view(), u"abcdxy");
}

TEST(StrStoreWStorage, AppendingAPieceOfItselfAcrossGrowth)
{
  // Exactly full, so the append must reallocate while reading from the old buffer.
  StrStoreW s = sized(0, 9);
  // Eight units plus the terminator fill the nine-unit buffer exactly.
  s.append(u"abcdefgh");
  ASSERT_EQ(s.getCapacity(), 9u);
  s.append(s.getBuffer() + 4);  // the second half
  EXPECT_EQ(s.view(), u"abcdefghefgh");
  // A counted append of the whole own text doubles it from 12 to 24 units.
  s.append(s.getBuffer(), static_cast<int>(s.getLength()));  // all of it, counted
  EXPECT_EQ(s.view(), u"abcdefghefghabcdefghefgh");
  s.append(s.getBuffer() + 1, 2);
  EXPECT_EQ(s.view(), u"abcdefghefghabcdefghefghbc");
}

TEST(StrStoreWStorage, SetGrowsExactlyAndGivesBackLongBuffers)
{
  StrStoreW s = sized(10, 5000);
  // 200 units fit, so the 5000-unit buffer is kept; setting 10 units afterwards gives the long
  // buffer back, down to 1024.
  s.setString(units(200).c_str());
  EXPECT_EQ(s.getCapacity(), 5000u);
  s.setString(units(10).c_str());
  EXPECT_EQ(s.getCapacity(), 1024u);
  EXPECT_EQ(s.view(), units(10));

  StrStoreW t(u"ab");
  t.setString(units(50).c_str());  // no reserve on set
  // 50 units plus the terminator, with no reserve.
  EXPECT_EQ(t.getCapacity(), 51u);
  t.setStringAndStringLength(u"abcdef", 3);
  EXPECT_EQ(t.view(), u"abc");
  t.setString(nullptr);
  EXPECT_EQ(t.view(), u"");

  StrStoreW r = sized(0, 2000);
  // The end pointer names the last unit, so hello + 4 includes the 'o'.
  r.setRange(u"hello", u"hello" + 4);
  EXPECT_EQ(r.view(), u"hello");
  // Setting a short range also gives the 2000-unit buffer back, down to 1024.
  EXPECT_EQ(r.getCapacity(), 1024u);
  r.setRange(u"ab\0\0", u"ab\0\0" + 3);  // trailing NULs of the range dropped
  EXPECT_EQ(r.view(), u"ab");
}

TEST(StrStoreWStorage, SettingFromItsOwnBuffer)
{
  StrStoreW s = sized(0, 64);
  s.append(u"abcdefgh");
  s.setStringAndStringLength(s.getBuffer(), -1);
  EXPECT_EQ(s.view(), u"abcdefgh");
  EXPECT_EQ(s.getCapacity(), 64u);  // nothing changed
  s.setString(s.getBuffer());
  EXPECT_EQ(s.getCapacity(), 64u);
  // A count of 3 from the own buffer only shortens the text.
  s.setStringAndStringLength(s.getBuffer(), 3);
  EXPECT_EQ(s.view(), u"abc");
  s.setString(u"abcdefgh");
  // The source overlaps the destination at offset 5, and "fgh" still lands at the front intact.
  s.setString(s.getBuffer() + 5);
  EXPECT_EQ(s.view(), u"fgh");
  s.setString(u"abcdefgh");
  // The third argument is the inclusive end index, so 2 to 4 gives "cde"; -1 runs to the end.
  s.setSubstring(s, 2, 4);
  EXPECT_EQ(s.view(), u"cde");
  s.setSubstring(s, 0, 1);
  EXPECT_EQ(s.view(), u"cd");
  StrStoreW other(u"0123456789");
  s.setSubstring(other, 7, -1);
  EXPECT_EQ(s.view(), u"789");
}

TEST(StrStoreWStorage, StringLengthAdoptAndUnAllocate)
{
  StrStoreW s(u"abc", 1u);
  // A length of 6 yields a 6-unit buffer with five fill units and the terminator; a length of 0
  // leaves the text unchanged.
  s.setStringLength(6, u'-');
  EXPECT_EQ(s.view(), u"-----");
  EXPECT_EQ(s.getCapacity(), 6u);
  s.setStringLength(0, u'x');
  EXPECT_EQ(s.view(), u"-----");

  auto *buffer = static_cast<char16_t *>(vlm::allocateBlock(4 * sizeof(char16_t)));
  buffer[0] = u'x'; buffer[1] = u'y'; buffer[2] = u'z'; buffer[3] = 0;
  // The block comes from vlm::allocateBlock; adoptBuffer returns 0, takes 3 as the length and
  // reports 4 as the capacity. A null block returns 1 and leaves the string empty.
  EXPECT_EQ(s.adoptBuffer(buffer, 3), 0);
  EXPECT_EQ(s.view(), u"xyz");
  EXPECT_EQ(s.getCapacity(), 4u);
  EXPECT_EQ(s.adoptBuffer(nullptr, 3), 1);
  EXPECT_EQ(s.view(), u"");

  StrStoreW big = sized(3000, 3001);
  // With 128 the 3001-unit buffer is kept; with 127 it drops to 1024 and the text is emptied.
  big.unAllocate(128);
  EXPECT_EQ(big.getCapacity(), 3001u);
  big.unAllocate(127);
  EXPECT_EQ(big.getCapacity(), 1024u);
  EXPECT_EQ(big.getLength(), 0u);
}

TEST(StrStoreWStorage, AnsiIsUtf8WithWindows1252Fallback)
{
  EXPECT_EQ(StrStoreW("caf\xc3\xa9").view(), u"caf\u00e9");
  EXPECT_EQ(StrStoreW("caf\xe9").view(), u"caf\u00e9");  // not UTF-8: read as windows-1252
  StrStoreW s(u"x");
  // In windows-1252, byte 0x80 is the euro sign U+20AC.
  s.appendAnsi("abc\x80", 4);
  EXPECT_EQ(s.view(), u"xabc\u20ac");
  const char bytes[] = "hello";
  // The end pointer is inclusive here too, and a null end runs to the terminator.
  s.setAnsiRange(bytes + 1, bytes + 3);
  EXPECT_EQ(s.view(), u"ell");
  s.setAnsiRange(bytes + 2, nullptr);
  EXPECT_EQ(s.view(), u"llo");
  // Five bytes cover "caf" and the two-byte UTF-8 form of é.
  s.setFromAnsi("caf\xc3\xa9 au lait", 5);
  EXPECT_EQ(s.view(), u"caf\u00e9") << "the count is taken";
  s.setFromAnsi("ab\0cd", 5);
  EXPECT_EQ(s.view(), u"ab") << "cut at an embedded NUL";
  s.setFromAnsi(nullptr, 3);
  EXPECT_TRUE(s.isEmpty());
}

TEST(StrStoreWStorage, FailedAllocationsThrowAndKeepTheString)
{
  try {
    // While the scope lives, allocations fail; the constructor throws EOutOfMemoryError naming
    // itself.
    vlm::AllocationFailureScope fail;
    StrStoreW s(u"abc");
    FAIL() << "constructed without memory";
  } catch (const EOutOfMemoryError &e) {
    EXPECT_EQ(e.message(), u"StrStoreW::StrStoreW(const wchar_t *)");
  }

  // 31 units in a 32-unit buffer, so each step below needs more room, except the last, which
  // copies 30 of its own units and is still expected to throw.
  StrStoreW s = sized(31, 32);
  const std::u16string before(s.view());
  struct Step { const char *name; void (*run)(StrStoreW &); const char16_t *message; };
  const Step steps[] = {
    {"append", [](StrStoreW &t) { t.append(u"more"); }, u"StrStoreW::append()"},
    {"setString", [](StrStoreW &t) { t.setString(units(40).c_str()); }, u"StrStoreW::setString()"},
    {"setStringAndStringLength", [](StrStoreW &t) { t.setStringAndStringLength(units(40).c_str(), 40); },
     u"StrStoreW::setStringAndStringLength()"},
    {"setStringLength", [](StrStoreW &t) { t.setStringLength(100); }, u"StrStoreW::setStringLength()"},
    {"set own text", [](StrStoreW &t) { t.setString(t.getBuffer() + 1); }, u"StrStoreW::setString()"},
  };
  for (const Step &step : steps) {
    vlm::AllocationFailureScope fail;
    try {
      step.run(s);
      ADD_FAILURE() << step.name << " did not throw";
    } catch (const EOutOfMemoryError &e) {
      EXPECT_EQ(e.message(), step.message) << step.name;
    }
    // After each failed step the text and capacity are exactly as before.
    EXPECT_EQ(s.view(), before) << step.name;
    EXPECT_EQ(s.getCapacity(), 32u) << step.name;
  }

  StrStoreW big = sized(2000, 2001);
  {
    vlm::AllocationFailureScope fail;
    // unAllocate throws as well, leaving the string intact and able to grow afterwards.
    EXPECT_THROW(big.unAllocate(1), EOutOfMemoryError);
  }
  EXPECT_EQ(big.getLength(), 2000u);  // still usable
  big.append(u"x");
  EXPECT_EQ(big.getLength(), 2001u);
}

TEST(StrStoreWStorage, ExceptionTextNamesTheClass)
{
  StrStoreW out(u"got ");
  // The appended text is the class name, a colon and blank, then the message.
  appendExceptionText(out, EOutOfMemoryError(u"StrStoreW::append()"));
  EXPECT_EQ(out.view(), u"got EOutOfMemoryError: StrStoreW::append()");
  try {
    // The thrown Exception's what() is the tag followed by the inner exception's class name and
    // message.
    throwTagged(u"2011041295: ", Exception(u"inner"));
  } catch (const Exception &e) {
    EXPECT_EQ(exceptionText(e), u"Exception: 2011041295: Exception: inner");
    EXPECT_STREQ(e.what(), "2011041295: Exception: inner");
  }
}

} // namespace
