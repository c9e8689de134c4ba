// The persisted string list: the adding flags, the entry format, and load/save in both modes.
#include "foundation/settings/stringarraystorew.h"
#include "foundation/settings/zrregistryexw.h"
#include "platform/base/settings/utf8text.h"
#include "support/errorboxrecorder.h"
#include "support/tempsettings.h"

#include <gtest/gtest.h>

namespace {

// Flattens the list into its texts in order, so a test can compare the whole list, empty entries
// included, in one assertion.
std::vector<std::u16string> texts(const StringArrayStoreW& list)
{
  std::vector<std::u16string> out;
  list.toStrings(out, 0x1);
  return out;
}

// Flags 0x260 combine what the tables below show separately: 0x20 appends instead of inserting at
// the front, 0x40 keeps entries past maxCount, and 0x200 accepts an empty text. Each item
// therefore lands at the end, in the order given, even when empty or over the limit. The ASSERT
// only leaves this helper, so the calling test goes on after a failed add.
void fill(StringArrayStoreW& list, std::initializer_list<const char16_t*> items)
{
  for (const char16_t* t : items) ASSERT_TRUE(list.addStringEx2(t, 1, nullptr, 0x260));
}

// One row of the add table: the starting entries, the text and flags passed to addStringEx2, its
// expected return, the index it reports, and the whole list afterwards.
struct AddCase {
  const char* why;
  std::initializer_list<const char16_t*> before;
  const char16_t* text;
  flags_t flags;
  bool result;
  int index;
  std::vector<std::u16string> after;
};

} // namespace

TEST(StringArrayStoreW, AddingFlagMatrix)
{
  // Worked rows: with 0x2, adding "b" to a,B,b,c removes both "B" and "b" because case is ignored,
  // then inserts "b" at the front, giving b,a,c. Adding 0x4 makes the compare case-sensitive, so
  // "B" stays. With 0x22, adding "X" to x,a removes "x" first, so the appended "X" reports index
  // 1, not 2. Index -1 means nothing was added.
  const AddCase cases[] = {
    {"empty refused", {u"a"}, u"", 0, false, -1, {u"a"}},
    {"empty refused as success", {u"a"}, u"", 0x100, true, -1, {u"a"}},
    {"empty accepted", {u"a"}, u"", 0x200, true, 0, {u"", u"a"}},
    {"front insert", {u"a"}, u"b", 0, true, 0, {u"b", u"a"}},
    {"append", {u"a"}, u"b", 0x20, true, 1, {u"a", u"b"}},
    {"duplicates removed ignoring case", {u"a", u"B", u"b", u"c"}, u"b", 0x2, true, 0, {u"b", u"a", u"c"}},
    {"duplicates removed with case", {u"a", u"B", u"b", u"c"}, u"b", 0x6, true, 0, {u"b", u"a", u"B", u"c"}},
    {"appended entry's index follows removals", {u"x", u"a"}, u"X", 0x22, true, 1, {u"a", u"X"}},
    {"filter keeps the older text", {u"Web Files (*.html;*.php)"}, u"Web Files (*.htm)", 0x1B, true, 0,
     {u"Web Files (*.html;*.php)"}},
    {"prefix compare without take-over", {u"Web Files (*.html)"}, u"Web Files (*.htm)", 0x0A, true, 0,
     {u"Web Files (*.htm)"}},
    {"duplicate refused", {u"a", u"b"}, u"B", 0x80, false, -1, {u"a", u"b"}},
    {"duplicate refused only with case", {u"a", u"b"}, u"B", 0x84, true, 0, {u"B", u"a", u"b"}},
    {"trimmed", {}, u"  padded \t", 0x400, true, 0, {u"padded"}},
  };
  // Each row starts from a fresh list. The index is preset to 99, so a row that expects -1 proves
  // the call wrote it.
  for (const auto& c : cases) {
    StringArrayStoreW list;
    fill(list, c.before);
    int index = 99;
    EXPECT_EQ(list.addStringEx2(c.text, 1, &index, c.flags), c.result) << c.why;
    EXPECT_EQ(index, c.index) << c.why;
    EXPECT_EQ(texts(list), c.after) << c.why;
  }
  StringArrayStoreW list;
  // The second argument says how the first is read: 1 reads it as a char16_t text and 2 as a
  // StrStoreW pointer. Kind 3 throws, and the throw adds nothing, so the next add lands at index
  // 0.
  EXPECT_THROW(list.addStringEx2(u"x", 3, nullptr, 0), Exception);
  StrStoreW s(u"from a string");
  EXPECT_TRUE(list.addStringEx2(&s, 2, nullptr, 0));
  // Only the returns are pinned here: with 0x4 the upper-case query finds entry 0, while 0x5 makes
  // the same query miss.
  EXPECT_EQ(list.findString(u"FROM A STRING", 0x4), 0);
  EXPECT_EQ(list.findString(u"FROM A STRING", 0x5), -1);
  EXPECT_EQ(list.findString(u"text from a string here", 0x2), 1);
  EXPECT_EQ(list.findString(nullptr, 0), 0);
}

// The list is capped at 15 entries. Tests 0 to 14 fill it by appending.
TEST(StringArrayStoreW, MaxCountCutsUnlessTold)
{
  StringArrayStoreW list(15);
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(list.addStringEx2(vlm::fromUtf8(std::to_string(i)).c_str(), 1, nullptr, 0x20));
  // A front insert on a full list keeps the count at 15 by dropping the last entry, "14", which
  // leaves "13" at index 14.
  ASSERT_TRUE(list.addStringEx2(u"new", 1, nullptr, 0));
  EXPECT_EQ(list.getCount(), 15u);
  EXPECT_EQ(list.getPointer(0)->text.toU16String(), u"new");
  EXPECT_EQ(list.getPointer(14)->text.toU16String(), u"13");
  int index = 0;
  // An append on a full list is cut off again at once, so it reports index -1. With 0x40 added
  // (0x60) the entry is kept and the count grows past the cap to 16.
  ASSERT_TRUE(list.addStringEx2(u"appended", 1, &index, 0x20));
  EXPECT_EQ(index, -1); // appended and cut off again
  ASSERT_TRUE(list.addStringEx2(u"kept", 1, nullptr, 0x60));
  EXPECT_EQ(list.getCount(), 16u);
}

TEST(StringArrayStoreW, NumbersSplitAndEquality)
{
  StringArrayStoreW list;
  // With flags 0 every piece is kept, leading and trailing empty ones included: ";a;;b;" gives
  // five entries. With 0x3 the empty pieces are dropped.
  list.addSplitString(u";a;;b;", u';', 0);
  EXPECT_EQ(texts(list), (std::vector<std::u16string>{u"", u"a", u"", u"b", u""}));
  StringArrayStoreW skipping;
  skipping.addSplitString(u";a;;b;", u';', 0x3);
  EXPECT_EQ(texts(skipping), (std::vector<std::u16string>{u"a", u"b"}));

  // getNumber(entry, slot) gives -1 for a slot never set and for an entry that does not exist.
  // Setting slot 2 leaves slot 0 at -1.
  EXPECT_EQ(skipping.getNumber(0, 0), -1);
  skipping.setNumber(0, 2, 65001);
  EXPECT_EQ(skipping.getNumber(0, 0), -1);
  EXPECT_EQ(skipping.getNumber(0, 2), 65001);
  EXPECT_EQ(skipping.getNumber(7, 0), -1);
  skipping.setNumber(7, 0, 1); // no such entry: nothing happens

  // Equality compares texts and numbers: "a;b" differs from the other list first by its missing
  // slot 2 on entry 0, then by its extra slot 0 on entry 1. The lists are equal once both carry
  // the same numbers.
  StringArrayStoreW other;
  other.addSplitString(u"a;b", u';', 0);
  EXPECT_FALSE(other == skipping);
  other.setNumber(0, 2, 65001);
  other.setNumber(1, 0, 5);
  EXPECT_FALSE(other == skipping);
  skipping.setNumber(1, 0, 5);
  EXPECT_TRUE(other == skipping);
  // The copy carries the numbers as well as the text.
  StringArrayStoreObject copy(*other.getPointer(0));
  EXPECT_EQ(copy.text.toU16String(), u"a");
  ASSERT_NE(copy.numbers, nullptr);
  EXPECT_EQ((*copy.numbers)[2], 65001);
}

TEST(StringArrayStoreW, EntryFormat)
{
  // formatEntryText writes "::count,n1,...::text", where count is how many slots up to the last
  // one set. Entry 1 has slots 0 and 1, so it gives "::2,65001,-1::/a.htm". An entry whose slots
  // are all -1 is written as the bare text, and entry 2 then holds no number array. Index 3 does
  // not exist, so formatEntryText returns false.
  StringArrayStoreW list;
  fill(list, {u"x", u"/a.htm", u"plain"});
  list.setNumber(0, 0, 1200);
  list.setNumber(1, 0, 65001);
  list.setNumber(1, 1, -1);
  list.setNumber(2, 1, -1); // all -1: written as the text alone
  StrStoreW out;
  ASSERT_TRUE(list.formatEntryText(nullptr, out, 0, false));
  EXPECT_EQ(out.toU16String(), u"::1,1200::x");
  ASSERT_TRUE(list.formatEntryText(nullptr, out, 1, false));
  EXPECT_EQ(out.toU16String(), u"::2,65001,-1::/a.htm");
  ASSERT_TRUE(list.formatEntryText(nullptr, out, 2, false));
  EXPECT_EQ(out.toU16String(), u"plain");
  EXPECT_EQ(list.getPointer(2)->numbers, nullptr);
  EXPECT_FALSE(list.formatEntryText(nullptr, out, 3, false));

  struct Parse { std::u16string value; bool ok; std::u16string text; std::vector<int> numbers; };
  // Parse rules by example: spaces and a '+' around numbers are allowed, and everything after the
  // second "::" is the text, so "a::b" survives. A count that does not match the numbers given, a
  // zero count, a missing closing "::", or "::" alone all return false. In those cases the text
  // and numbers still hold what the rows list, such as "2,5,6,x" with {5}.
  const Parse cases[] = {
    {u"::1,1200::x", true, u"x", {1200}},
    {u":: 2, -5,+7::a::b", true, u"a::b", {-5, 7}},
    {u"::2,5::x", false, u"x", {}},
    {u"::2,5,6,x", false, u"2,5,6,x", {5}},
    {u"::0,::x", false, u"x", {}},
    {u"no numbers", true, u"no numbers", {}},
    {u"::", false, u"", {}},
  };
  for (const auto& c : cases) {
    StringArrayStoreObject entry;
    EXPECT_EQ(entry.parseEntryText(nullptr, c.value.c_str(), false), c.ok) << vlm::toUtf8(c.value);
    EXPECT_EQ(entry.text.toU16String(), c.text) << vlm::toUtf8(c.value);
    std::vector<int> numbers;
    for (unsigned i = 0; entry.numbers && i < entry.numbers->getCount(); ++i)
      numbers.push_back((*entry.numbers)[static_cast<int>(i)]);
    EXPECT_EQ(numbers, c.numbers) << vlm::toUtf8(c.value);
  }
}

namespace {

const std::u16string kListKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Reopen";

// The parameter picks the mode: true opens an ini file under the temporary root and false uses the
// registry. The program folder prefix lets paths below it be stored in the portable "**:\" form
// that the round-trip test checks in the ini file.
class ListStore : public ::testing::TestWithParam<bool> {
protected:
  std::unique_ptr<ZRRegistryExW> make()
  {
    auto s = std::make_unique<ZRRegistryExW>(false);
    s->programFolderPrefix.setString(u"/opt/velmora/");
    if (GetParam()) {
      const std::u16string ini = vlm::fromUtf8(dirs.root + "/velmora.ini");
      EXPECT_TRUE(s->OpenIniFile(true, ini.c_str()));
    }
    return s;
  }
  vlmtest::TempSettingsFolders dirs;
  vlmtest::ErrorBoxRecorder boxes;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(BothModes, ListStore, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Ini" : "Registry"; });

// Traced: Version 3 comes back, FormatVersion reads as 1, and a 40000-unit text survives whole. In
// ini mode the first entry is stored with the program folder replaced by "**:\", and entry 1 with
// its number prefix.
TEST_P(ListStore, SaveAndLoadRoundTrip)
{
  auto store = make();
  StringArrayStoreW saved(15);
  saved.Version = 3;
  fill(saved, {u"/opt/velmora/Templates/a.htm", u"/home/u/b.htm", u"::looks like numbers"});
  saved.setNumber(1, 0, 1252);
  const std::u16string longText(40000, u'w'); // far beyond 1023 units
  ASSERT_TRUE(saved.addStringEx2(longText.c_str(), 1, nullptr, 0x20));
  ASSERT_TRUE(saved.saveToRegistry(store.get(), vlm::HKEY_CURRENT_USER, kListKey, -1, 0x1));

  StringArrayStoreW loaded(15);
  ASSERT_TRUE(loaded.loadFromRegistry(store.get(), vlm::HKEY_CURRENT_USER, kListKey, -1, 0x1));
  EXPECT_EQ(loaded.Version, 3);
  EXPECT_EQ(loaded.FormatVersion, 1u);
  ASSERT_EQ(loaded.getCount(), 4u);
  EXPECT_EQ(loaded.getPointer(0)->text.toU16String(), u"/opt/velmora/Templates/a.htm");
  EXPECT_EQ(loaded.getNumber(1, 0), 1252);
  EXPECT_EQ(loaded.getPointer(3)->text.getLength(), 40000u);
  // A text that itself starts with "::" does not follow the format; it loads as what follows the
  // last "::", as a damaged value would.
  EXPECT_EQ(loaded.getPointer(2)->text.toU16String(), u"looks like numbers");
  if (GetParam()) {
    const std::string ini = vlmtest::TempSettingsFolders::readFile(dirs.root + "/velmora.ini");
    EXPECT_NE(ini.find("String0=**:\\Templates/a.htm"), std::string::npos);
    EXPECT_NE(ini.find("String1=::1,1252::/home/u/b.htm"), std::string::npos);
  }
}

// The second save must remove String2 and String3 from the store. If it did not, the reload after
// the "restart" would bring c and d back.
TEST_P(ListStore, ShortenedListStaysShortAfterARestart)
{
  {
    auto store = make();
    StringArrayStoreW list(5);
    fill(list, {u"a", u"b", u"c", u"d"});
    ASSERT_TRUE(list.saveToRegistry(store.get(), vlm::HKEY_CURRENT_USER, kListKey, -1, 0));
    ASSERT_TRUE(list.deleteFrom(2) == 2);
    ASSERT_TRUE(list.saveToRegistry(store.get(), vlm::HKEY_CURRENT_USER, kListKey, -1, 0));
  }
  auto store = make();
  StringArrayStoreW list(5);
  ASSERT_TRUE(list.loadFromRegistry(store.get(), vlm::HKEY_CURRENT_USER, kListKey, -1, 0));
  EXPECT_EQ(texts(list), (std::vector<std::u16string>{u"a", u"b"}));
}

// With a count of 4, String0 to String3 are read, missing names are skipped, and String4 lies
// beyond the count and is ignored. With -2 the count is taken from the store instead.
TEST_P(ListStore, GapsAreSkippedAndCountsComeFromTheStore)
{
  auto store = make();
  store->OpenKey(kListKey, true);
  store->WriteString(u"String0", u"first", 0);
  store->WriteString(u"String3", u"fourth", 0);
  store->WriteString(u"String4", u"beyond the count", 0);
  store->CloseKeyAndFlush();
  StringArrayStoreW list(-1);
  EXPECT_TRUE(list.loadFromRegistry(store.get(), vlm::HKEY_CURRENT_USER, kListKey, 4, 0));
  EXPECT_EQ(texts(list), (std::vector<std::u16string>{u"first", u"fourth"}));

  StringArrayStoreW counted(1);
  fill(counted, {u"x", u"y", u"z"}); // three entries beyond maxCount, kept by flag 0x40
  ASSERT_TRUE(counted.saveToRegistry(store.get(), vlm::HKEY_CURRENT_USER, kListKey, -2, 0));
  StringArrayStoreW back(1);
  ASSERT_TRUE(back.loadFromRegistry(store.get(), vlm::HKEY_CURRENT_USER, kListKey, -2, 0));
  EXPECT_EQ(texts(back), (std::vector<std::u16string>{u"x", u"y", u"z"})); // not cut to maxCount

  store->OpenKey(kListKey, true);
  // A damaged count still lets the load succeed, and the entries read stay few (5 here), not two
  // billion.
  store->WriteInteger(u"NumberOfStrings", 2000000000); // damaged
  store->CloseKeyAndFlush();
  StringArrayStoreW capped(-1);
  ASSERT_TRUE(capped.loadFromRegistry(store.get(), vlm::HKEY_CURRENT_USER, kListKey, -2, 0));
  EXPECT_EQ(capped.getCount(), 5u);
}

// A memory-only list reports success on save and load, but writes no value, and its in-memory
// entries are left as they were.
TEST_P(ListStore, PasswordListsNeverReachTheStore)
{
  auto store = make();
  StringArrayStoreW passwords(5);
  passwords.setMemoryOnly(true);
  fill(passwords, {u"secret"});
  EXPECT_TRUE(passwords.saveToRegistry(store.get(), vlm::HKEY_CURRENT_USER, kListKey, -1, 0));
  store->OpenKey(kListKey, false);
  EXPECT_FALSE(store->ValueExists(u"String0"));
  store->CloseKeyAndFlush();
  EXPECT_TRUE(passwords.loadFromRegistry(store.get(), vlm::HKEY_CURRENT_USER, kListKey, -1, 0));
  EXPECT_EQ(texts(passwords), std::vector<std::u16string>{u"secret"});
}
