// The settings store in registry mode and in ini mode: the same calls, the rules of each mode.
#include "foundation/settings/zrregistryexw.h"
#include "platform/base/settings/registry.h"
#include "platform/base/settings/utf8text.h"
#include "support/errorboxrecorder.h"
#include "support/tempsettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using vlm::fromUtf8;
using vlmtest::TempSettingsFolders;

namespace {

const std::u16string kKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor";

// Shared fixture; subclasses choose the mode through ini().
class StoreBase : public ::testing::Test {
protected:
  void SetUp() override
  {
    // iniErrorBoxesShown is static and decides whether a failed update shows another box, so each
    // test starts it at 0 to keep earlier tests from changing how many boxes it sees.
    ZRRegistryExW::iniErrorBoxesShown = 0;
    iniPath = fromUtf8(dirs.root + "/velmora.ini");
  }
  virtual bool ini() const = 0;

  // fallback goes to the constructor; with true, reads under the current user can fall back to
  // HKEY_USERS\.DEFAULT. The prefix makes paths under /opt/velmora/ portable in ini mode.
  std::unique_ptr<ZRRegistryExW> make(bool fallback = false)
  {
    auto s = std::make_unique<ZRRegistryExW>(fallback);
    s->programFolderPrefix.setString(u"/opt/velmora/");
    if (ini()) {
      EXPECT_TRUE(s->OpenIniFile(true, iniPath.c_str()));
    }
    return s;
  }
  // Reads the file on disk, so it shows only what a flush has written.
  std::string iniText() const { return TempSettingsFolders::readFile(vlm::toUtf8(iniPath)); }

  TempSettingsFolders dirs;
  // Collects each error box as a (text, caption) pair for the tests to check.
  vlmtest::ErrorBoxRecorder boxes;
  std::u16string iniPath;
};

// Every test of Store runs once with the registry (false) and once with an ini file (true).
class Store : public StoreBase, public ::testing::WithParamInterface<bool> {
protected:
  bool ini() const override { return GetParam(); }
};
class IniStore : public StoreBase {
protected:
  bool ini() const override { return true; }
};
class RegistryStore : public StoreBase {
protected:
  bool ini() const override { return false; }
};

std::string modeName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ini" : "Registry"; }

} // namespace

INSTANTIATE_TEST_SUITE_P(BothModes, Store, ::testing::Bool(), modeName);

// A missing value still makes the read return true with the caller's default. Flag 0x1 also writes
// that default back, and flag 0 does not. The unsigned overload then reads the 5 the int overload
// wrote.
TEST_P(Store, MissingValuesAreWrittenBackOnlyAsTheFlagsSay)
{
  auto s = make();
  ASSERT_TRUE(s->OpenKey(kKey, true));
  int n = 5;
  EXPECT_TRUE(s->ReadInteger(u"NoWriteBack", n, 0));
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(s->ValueExists(u"NoWriteBack"));
  EXPECT_TRUE(s->ReadInteger(u"WriteBack", n, 0x1));
  unsigned u = 77;
  EXPECT_TRUE(s->ReadInteger(u"WriteBack", u, 0x1));
  EXPECT_EQ(u, 5u); // the first read wrote the default

  bool b = true;
  EXPECT_TRUE(s->ReadBool(u"Flag", b)); // a missing bool is always written back
  b = false;
  EXPECT_TRUE(s->ReadBool(u"Flag", b));
  EXPECT_TRUE(b);

  // With 0x3 an empty default is not written back, while 0x1 writes it even when empty. A
  // non-empty default with 0x3 is written, and the later read with flags 0 gets it.
  StrStoreW empty;
  EXPECT_TRUE(s->ReadString(u"EmptyOnlyIfSet", empty, 0x3));
  EXPECT_FALSE(s->ValueExists(u"EmptyOnlyIfSet"));
  EXPECT_TRUE(s->ReadString(u"EmptyAlways", empty, 0x1));
  EXPECT_TRUE(s->ValueExists(u"EmptyAlways"));
  StrStoreW text(u"default");
  EXPECT_TRUE(s->ReadString(u"Text", text, 0x3));
  StrStoreW again(u"other");
  EXPECT_TRUE(s->ReadString(u"Text", again, 0));
  EXPECT_EQ(again.toU16String(), u"default");

  // The buffer size 4 includes the terminator: "abcdef" comes back cut to "abc". "Short" was
  // written from the buffer's own "ab" by the 0x1 read above.
  char16_t buffer[4] = u"ab";
  EXPECT_TRUE(s->ReadStringToBuffer(u"Short", buffer, 4, 0x1));
  EXPECT_TRUE(s->WriteString(u"Long", u"abcdef", 0));
  EXPECT_TRUE(s->ReadStringToBuffer(u"Long", buffer, 4, 0));
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_TRUE(s->ReadStringToBuffer(u"Short", buffer, 4, 0));
  EXPECT_EQ(std::u16string(buffer), u"ab");
}

TEST_P(Store, TextsThatDoNotParseAsNumbers)
{
  auto s = make();
  ASSERT_TRUE(s->OpenKey(kKey, true));
  ASSERT_TRUE(s->WriteString(u"Twelve", u"12", 0));
  ASSERT_TRUE(s->WriteString(u"Abc", u"abc", 0));
  ASSERT_TRUE(s->WriteString(u"Zero", u"0", 0));
  int n = 99;
  EXPECT_TRUE(s->ReadInteger(u"Twelve", n, 0));
  EXPECT_EQ(n, 12);
  n = 99;
  EXPECT_TRUE(s->ReadInteger(u"Abc", n, 0x1));
  // For "abc" the two modes differ: the ini reader yields 0, while the registry leaves the
  // caller's 99. The text "0" reads as bool false.
  EXPECT_EQ(n, ini() ? 0 : 99); // the ini reader's default is 0; the registry keeps the caller's
  bool b = true;
  EXPECT_TRUE(s->ReadBool(u"Zero", b));
  EXPECT_FALSE(b);
}

// Covers newlines, '=', text shaped like a section header, outer spaces, quotes, backslashes, a
// character above U+FFFF and the empty text. A name with '=', brackets and a newline must survive
// too. Reading through a second store proves the values were stored, not just cached.
TEST_P(Store, AnyTextRoundTripsThroughAFreshStore)
{
  const std::u16string texts[] = {u"two\r\nlines", u"a=b", u"[HCU_Injected]", u"  leading and trailing  ",
                                  u"\"quoted\"", u"\\n\\\\", u"\u00e9\U0001F600", u""};
  {
    auto s = make();
    ASSERT_TRUE(s->OpenKey(kKey, true));
    for (size_t i = 0; i < std::size(texts); ++i)
      ASSERT_TRUE(s->WriteUnicodeString(u"v" + fromUtf8(std::to_string(i)), texts[i], 0));
    ASSERT_TRUE(s->WriteUnicodeString(u"name=with [brackets]\n", u"x", 0));
    ASSERT_TRUE(s->CloseKeyAndFlush());
  }
  auto s = make();
  ASSERT_TRUE(s->OpenKey(kKey, false));
  for (size_t i = 0; i < std::size(texts); ++i) {
    StrStoreW t(u"missing");
    ASSERT_TRUE(s->ReadString(u"v" + fromUtf8(std::to_string(i)), t, 0));
    EXPECT_EQ(t.toU16String(), texts[i]) << i;
  }
  StrStoreW t;
  ASSERT_TRUE(s->ReadString(u"name=with [brackets]\n", t, 0));
  EXPECT_EQ(t.toU16String(), u"x");
  // The injected header text must never start a line, or the ini file would gain a section of that
  // name.
  if (ini()) {
    EXPECT_EQ(iniText().find("\n[HCU_Injected]"), std::string::npos);
  }
}

TEST_P(Store, DeletedAndRenamedValuesStayGoneAfterARestart)
{
  {
    auto s = make();
    ASSERT_TRUE(s->OpenKey(kKey, true));
    s->WriteInteger(u"String0", 1);
    s->WriteInteger(u"String1", 2);
    s->WriteInteger(u"Old", 3);
    ASSERT_TRUE(s->CloseKeyAndFlush());
    ASSERT_TRUE(s->OpenKey(kKey, true));
    // Deleting a value that never existed still counts as success.
    EXPECT_TRUE(s->DeleteValue(u"String1"));
    EXPECT_TRUE(s->DeleteValue(u"NeverThere"));
    s->RenameValue(u"Old", u"New");
    ASSERT_TRUE(s->CloseKeyAndFlush());
  }
  auto s = make();
  ASSERT_TRUE(s->OpenKey(kKey, false));
  EXPECT_TRUE(s->ValueExists(u"String0"));
  EXPECT_FALSE(s->ValueExists(u"String1"));
  EXPECT_FALSE(s->ValueExists(u"Old"));
  int n = 0;
  EXPECT_TRUE(s->ReadInteger(u"New", n, 0));
  EXPECT_EQ(n, 3);
}

// The key whose only value is its unnamed default must survive DeleteKeyIfEmpty. The key with
// nothing in it is removed, which only registry mode checks.
TEST_P(Store, DeleteKeyIfEmptyKeepsAKeyHoldingItsDefaultValue)
{
  auto s = make();
  ASSERT_TRUE(s->OpenKey(u"Software\\Empty", true));
  s->CloseKey();
  ASSERT_TRUE(s->OpenKey(u"Software\\DefaultOnly", true));
  ASSERT_TRUE(s->WriteString(u"", u"the previous viewer", 0));
  s->CloseKey();
  s->DeleteKeyIfEmpty(u"Software\\DefaultOnly");
  s->DeleteKeyIfEmpty(u"Software\\Empty");
  ASSERT_TRUE(s->CloseKeyAndFlush());
  ASSERT_TRUE(s->OpenKey(u"Software\\DefaultOnly", false));
  StrStoreW viewer;
  EXPECT_TRUE(s->ReadString(u"", viewer, 0));
  EXPECT_EQ(viewer.toU16String(), u"the previous viewer");
  s->CloseKey();
  if (!ini()) {
    EXPECT_FALSE(s->KeyExists(u"Software\\Empty"));
  }
}

// MakePortablePath appends to what out already holds, hence "kept ". Only ini mode rewrites a
// path, replacing the program folder with "**:\". Worked row: "/opt/velmora" has no trailing '/',
// is stored as "**:\" and reads back as "/opt/velmora/". Flag 0x4 applies the same rule on write
// and read.
TEST_P(Store, PortablePathsInPosixForm)
{
  auto s = make();
  ASSERT_TRUE(s->OpenKey(kKey, true));
  struct Row { std::u16string path, stored, readBack; };
  const Row rows[] = {
    {u"/opt/velmora/Templates/a.htm", u"**:\\Templates/a.htm", u""},
    {u"/opt/Velmora/b.htm", u"/opt/Velmora/b.htm", u""}, // another folder: names are case-sensitive
    {u"/opt/velmora", u"**:\\", u"/opt/velmora/"},       // the program folder itself, without its "/"
    {u"/opt/velmora/", u"**:\\", u""},
    {u"/opt/velmorax/d.htm", u"/opt/velmorax/d.htm", u""}, // a folder whose name only begins the same
    {u"/home/user/c.htm", u"/home/user/c.htm", u""},     // no drive prefix, so never "*:"
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.path.begin(), row.path.end()));
    StrStoreW out(u"kept ");
    s->MakePortablePath(out, row.path.c_str(), 0x1);
    EXPECT_EQ(out.toU16String(), u"kept " + (ini() ? row.stored : row.path));
    ASSERT_TRUE(s->WriteString(u"Path", row.path.c_str(), 0x4));
    StrStoreW back;
    ASSERT_TRUE(s->ReadString(u"Path", back, 0x4));
    EXPECT_EQ(back.toU16String(), ini() && !row.readBack.empty() ? row.readBack : row.path);
  }
  StrStoreW fromElsewhere(u"*:/home/user/d.htm"); // written where the program had a drive
  // A "*:" path returns true only in ini mode, where the prefix is removed. In registry mode it
  // returns false.
  EXPECT_EQ(s->ExpandPortablePath(fromElsewhere), ini());
  if (ini()) {
    EXPECT_EQ(fromElsewhere.toU16String(), u"/home/user/d.htm");
  }
  if (ini()) {
    ASSERT_TRUE(s->CloseKeyAndFlush());
    EXPECT_NE(iniText().find("Path=/home/user/c.htm"), std::string::npos);
    ASSERT_TRUE(s->OpenKey(kKey, false));
    ASSERT_TRUE(s->WriteString(u"Missing", u"", 0));
    char16_t buffer[64] = u"/opt/velmora/x/y.htm";
    // "Templates" is missing, so flags 0x5 write the buffer's default back, in portable form.
    ASSERT_TRUE(s->ReadStringToBuffer(u"Templates", buffer, 64, 0x5)); // written back portable
    ASSERT_TRUE(s->CloseKeyAndFlush());
    EXPECT_NE(iniText().find("Templates=**:\\x/y.htm"), std::string::npos);
  }
}

// The defaults are written under HKEY_USERS\.DEFAULT. A fallback store opened under the current
// user has flag bits 0x3 set and reads missing values from there. Only a read with 0x1 copies the
// value into the user's key. Under HKEY_LOCAL_MACHINE bit 0x2 is clear, so Width keeps the
// caller's 1.
TEST_F(RegistryStore, DefaultUserFallbackServesTheCurrentUserOnly)
{
  vlm::Registry defaults;
  defaults.SetRootKey(vlm::HKEY_USERS);
  ASSERT_TRUE(defaults.OpenKey(u"\\.DEFAULT\\" + kKey, true));
  defaults.WriteInteger(u"Width", 640);
  defaults.WriteString(u"Font", u"Mono");

  auto s = make(true);
  ASSERT_TRUE(s->OpenKey(kKey, true));
  EXPECT_EQ(s->flags() & 0x3, 0x3u);
  int width = 1;
  EXPECT_TRUE(s->ReadInteger(u"Width", width, 0));
  EXPECT_EQ(width, 640);
  EXPECT_FALSE(s->ValueExists(u"Width")); // not copied without flag 0x1
  StrStoreW font;
  EXPECT_TRUE(s->ReadString(u"Font", font, 0x1));
  EXPECT_EQ(font.toU16String(), u"Mono");
  EXPECT_TRUE(s->ValueExists(u"Font")); // copied into the user's key
  s->CloseKey();

  s->SetRootKey(vlm::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(s->OpenKey(kKey, true));
  EXPECT_EQ(s->flags() & 0x2, 0u);
  width = 1;
  EXPECT_TRUE(s->ReadInteger(u"Width", width, 0));
  EXPECT_EQ(width, 1);
}

TEST_F(IniStore, IniBatchCycle)
{
  auto s = make();
  // A batch that only reads writes no file on flush and drops the ini object, so hasIniFile is
  // false and the file does not exist yet.
  ASSERT_TRUE(s->OpenKey(kKey, false));
  int n = 1;
  EXPECT_TRUE(s->ReadInteger(u"Missing", n, 0));
  ASSERT_TRUE(s->CloseKeyAndFlush());
  EXPECT_FALSE(s->hasIniFile());
  struct stat st {};
  EXPECT_NE(::stat(vlm::toUtf8(iniPath).c_str(), &st), 0); // nothing changed, nothing written

  ASSERT_TRUE(s->OpenKey(kKey, false));
  // The section name is "HCU_" plus the key under the current user, and "HLM_" under the local
  // machine. After CloseKey, writes go to "Section_Error" and still count as pending changes until
  // the flush.
  EXPECT_EQ(s->section(), u"HCU_" + kKey);
  ASSERT_TRUE(s->WriteInteger(u"A", 1));
  s->CloseKey();
  EXPECT_EQ(s->section(), u"Section_Error");
  ASSERT_TRUE(s->WriteInteger(u"Stray", 2));
  EXPECT_EQ(s->pendingIniChanges(), 2u);
  ASSERT_TRUE(s->CloseKeyAndFlush());
  EXPECT_EQ(s->pendingIniChanges(), 0u);
  EXPECT_NE(iniText().find("[Section_Error]\nStray=2"), std::string::npos);

  // Another process rewrites the file between batches: the next OpenKey reads it again.
  TempSettingsFolders::writeFile(vlm::toUtf8(iniPath), "[HCU_" + vlm::toUtf8(kKey) + "]\nA=42\n");
  // The file was rewritten outside this store, so OpenKey must read it again, or A would not read
  // 42.
  ASSERT_TRUE(s->OpenKey(kKey, false));
  n = 0;
  EXPECT_TRUE(s->ReadInteger(u"A", n, 0));
  EXPECT_EQ(n, 42);
  EXPECT_FALSE(s->KeyExists(kKey));
  s->SetRootKey(vlm::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(s->OpenKey(u"Software\\X", true));
  EXPECT_EQ(s->section(), u"HLM_Software\\X");
  // HKEY_USERS has no section prefix, so OpenKey throws.
  s->SetRootKey(vlm::HKEY_USERS);
  try {
    s->OpenKey(u"Software\\X", true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), u"ZRRegistryExW::OpenKeyIni(): bad RootKey");
  }
}

TEST_F(IniStore, IniIsNullIsReportedPerOperation)
{
  auto s = make();
  // After the flush the ini object is gone but the store stays in ini mode. Each operation then
  // throws its own code followed by ": ini is NULL".
  ASSERT_TRUE(s->CloseKeyAndFlush()); // frees the ini object; the store stays in ini mode
  int n = 0;
  unsigned u = 0;
  bool b = false;
  StrStoreW t;
  char16_t buffer[8] = {};
  const std::pair<std::u16string, std::function<void()>> cases[] = {
    {u"2011061706", [&] { s->ReadBool(u"x", b); }},
    {u"2011061709", [&] { s->ReadInteger(u"x", n, 0); }},
    {u"2011061710", [&] { s->ReadInteger(u"x", u, 0); }},
    {u"2011061711", [&] { s->ReadStringToBuffer(u"x", buffer, 8, 0); }},
    {u"2011061712", [&] { s->ReadString(u"x", t, 0); }},
    {u"2011061300", [&] { s->ValueExists(u"x"); }},
    {u"2011061716", [&] { s->WriteInteger(u"x", 1); }},
    {u"2011061717", [&] { s->WriteUnicodeString(u"x", u"v", 0); }},
    {u"2011061718", [&] { s->WriteString(u"x", t, 0); }},
    {u"2011061720", [&] { s->WriteString(u"x", u"v", 0); }},
  };
  for (const auto& [code, call] : cases) {
    try {
      call();
      ADD_FAILURE() << vlm::toUtf8(code) << ": no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.message(), code + u": ini is NULL");
    }
  }
  try {
    s->OpenIniFile(true, u"");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), u"filename is NULL or empty");
  }
}

TEST_F(IniStore, UpdateFailureIsShownOnceAndKeepsTheChanges)
{
  // block() creates a folder with a file at the ini file's path, so nothing can be renamed over
  // it. unblock() removes that folder.
  const std::string file = vlm::toUtf8(iniPath);
  // A folder holding a file where the ini file should be: nothing can be renamed over it.
  auto block = [&] { TempSettingsFolders::writeFile(file + "/blocker", "x"); };
  auto unblock = [&] { std::filesystem::remove_all(file); };
  auto s = make();
  ASSERT_TRUE(s->OpenKey(kKey, true));
  ASSERT_TRUE(s->WriteInteger(u"Kept", 7));
  block();
  // The first failed flush shows one box. The second failure shows none, and the changes stay in
  // memory.
  EXPECT_FALSE(s->CloseKeyAndFlush());
  ASSERT_TRUE(s->OpenKey(kKey, true));
  ASSERT_TRUE(s->WriteInteger(u"Second", 8));
  EXPECT_FALSE(s->CloseKeyAndFlush());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].second, u"Error - Cannot Update INI File");
  EXPECT_EQ(boxes.boxes[0].first,
            u"Cannot update \"" + iniPath + u"\". The changes are kept and writing them will be tried again."
            u"\n\nIs the drive and file still there? Is it read-only? Do you have access permissions to write to "
            u"this file?\n\nPlease save any work if needed, fix this problem, and then restart the program.");
  unblock();
  // Once writing works again, the kept changes from both batches reach the file, and the box
  // counter returns to 0.
  EXPECT_TRUE(s->FlushIniFile(true));
  EXPECT_EQ(ZRRegistryExW::iniErrorBoxesShown, 0u);
  EXPECT_NE(iniText().find("Kept=7\nSecond=8"), std::string::npos);

  ASSERT_TRUE(s->OpenKey(kKey, true));
  ASSERT_TRUE(s->WriteInteger(u"Third", 9));
  ::unlink(file.c_str());
  // The written ini file is removed first so the blocking folder can take its path. This failure
  // follows a success, so a second box appears.
  block();
  EXPECT_FALSE(s->CloseKeyAndFlush());
  unblock();
  EXPECT_EQ(boxes.boxes.size(), 2u); // shown again after a write had succeeded
}

TEST_F(IniStore, UnreadableIniFileGivesTheCreateBoxAfterFiveTries)
{
  ZRRegistryExW s(false);
  const std::u16string folder = fromUtf8(dirs.root); // a folder is no ini file
  // A folder cannot be read as an ini file: OpenIniFile fails, ini mode stays off, and one "Cannot
  // Create Object" box is recorded.
  EXPECT_FALSE(s.OpenIniFile(true, folder.c_str()));
  EXPECT_EQ(s.flags() & ZRRegistryExW::kIniMode, 0u);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].second, u"Error - Cannot Create Object");
  EXPECT_TRUE(boxes.boxes[0].first.starts_with(u"Cannot create needed object for \"" + folder + u"\"."));
}

TEST_F(IniStore, DamagedIniFileGivesTheDefaultsAndAMessage)
{
  // The value before the garbage still reads as 5. The missing B keeps its default of 3, and one
  // box reports the damage.
  TempSettingsFolders::writeFile(vlm::toUtf8(iniPath), "[HCU_" + vlm::toUtf8(kKey) + "]\nA=5\n\x01\x02garbage\n[trunc");
  auto s = make();
  ASSERT_TRUE(s->OpenKey(kKey, false));
  int a = 0, b = 3;
  EXPECT_TRUE(s->ReadInteger(u"A", a, 0));
  EXPECT_TRUE(s->ReadInteger(u"B", b, 0));
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 3);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].second, u"Error - Cannot Read from Object");
}

// Two processes writing their own values through one ini file: every acknowledged value survives,
// and a value one of them deleted in its batch is not brought back by the other's write.
TEST_F(IniStore, TwoWritersLoseNothing)
{
  // Two forked writers each write 40 values in separate batches, and writer 0 deletes "Doomed"
  // halfway. The parent then checks that every value exists with its round number and that
  // "Doomed" stayed deleted.
  constexpr int kWriters = 2;
  constexpr int kRounds = 40;
  {
    auto s = make();
    ASSERT_TRUE(s->OpenKey(kKey, true));
    ASSERT_TRUE(s->WriteInteger(u"Doomed", 1));
    ASSERT_TRUE(s->CloseKeyAndFlush());
  }
  pid_t children[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    children[w] = ::fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      auto s = make();
      for (int round = 0; round < kRounds; ++round) {
        // Each exit code names the failing step: 1 open or write, 2 delete, 3 flush. The parent
        // only checks for 0.
        if (!s->OpenKey(kKey, true) ||
            !s->WriteInteger(u"W" + fromUtf8(std::to_string(w)) + u"R" + fromUtf8(std::to_string(round)), round))
          ::_exit(1);
        if (w == 0 && round == kRounds / 2 && !s->DeleteValue(u"Doomed")) ::_exit(2);
        if (!s->CloseKeyAndFlush()) ::_exit(3);
      }
      // _exit skips destructors, so the store is destroyed explicitly first. _exit also keeps the
      // child from running the test framework's own exit handling.
      s.reset();
      ::_exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto s = make();
  ASSERT_TRUE(s->OpenKey(kKey, false));
  for (int w = 0; w < kWriters; ++w)
    for (int round = 0; round < kRounds; ++round) {
      int v = -1;
      const std::u16string name = u"W" + fromUtf8(std::to_string(w)) + u"R" + fromUtf8(std::to_string(round));
      EXPECT_TRUE(s->ValueExists(name)) << vlm::toUtf8(name);
      s->ReadInteger(name, v, 0);
      EXPECT_EQ(v, round);
    }
  EXPECT_FALSE(s->ValueExists(u"Doomed"));
}
