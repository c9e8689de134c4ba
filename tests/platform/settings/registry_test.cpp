// The file-backed registry: hives, typed values, names, relative keys, merged classes, processes.
#include "platform/base/settings/registry.h"
#include "platform/base/settings/registryapi.h"
#include "platform/base/settings/utf8text.h"
#include "support/tempsettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vlm;
using vlmtest::TempSettingsFolders;

// A second Registry reads back what the first wrote, using a path with a leading backslash and
// different case, so key paths and value names match without regard to case.
TEST(Registry, TypedValuesLiveInTheUsersHiveFile)
{
  TempSettingsFolders dirs;
  Registry r;
  ASSERT_TRUE(r.OpenKey(u"Software\\Corvanel\\Editor", true));
  r.WriteString(u"Name", u"line1\nline2 = [x]");
  r.WriteInteger(u"Count", -5);
  r.WriteBool(u"On", true);
  // The empty name is the key's default value, read back with ReadString(u"") and listed among the
  // value names.
  r.WriteString(u"", u"the default value");
  r.CloseKey();

  struct stat st {};
  ASSERT_EQ(::stat(dirs.userHive().c_str(), &st), 0);
  // The hive file gets mode 0600, so only its owner can read or write it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  Registry again;
  ASSERT_TRUE(again.OpenKeyReadOnly(u"\\SOFTWARE\\corvanel\\EDITOR"));
  EXPECT_EQ(again.ReadString(u"name"), u"line1\nline2 = [x]");
  EXPECT_EQ(again.ReadInteger(u"COUNT"), -5);
  EXPECT_TRUE(again.ReadBool(u"On"));
  EXPECT_EQ(again.ReadString(u""), u"the default value");
  EXPECT_EQ(again.GetDataType(u"Count"), REG_DWORD);
  EXPECT_EQ(again.GetDataType(u"Name"), REG_SZ);
  // A missing name reports REG_NONE rather than raising.
  EXPECT_EQ(again.GetDataType(u"Missing"), REG_NONE);
  EXPECT_EQ(again.ReadString(u"Missing"), u"");
  EXPECT_THROW(again.ReadInteger(u"Name"), RegistryError);
  EXPECT_THROW(again.ReadString(u"Count"), RegistryError);
  EXPECT_THROW(again.ReadInteger(u"Missing"), RegistryError);
  EXPECT_THROW(again.WriteInteger(u"Count", 1), RegistryError); // opened read-only
  // Names come back in the order they were first written, the default value's empty name included.
  EXPECT_EQ(again.GetValueNames(), (std::vector<std::u16string>{u"Name", u"Count", u"On", u""}));
}

TEST(Registry, NamesKeepTheirFirstSpelling)
{
  TempSettingsFolders dirs;
  Registry r;
  ASSERT_TRUE(r.OpenKey(u"Software\\MixedCase", true));
  r.WriteInteger(u"FontSize", 1);
  // Same name as FontSize in another case: the number is replaced, but GetValueNames still shows
  // the first spelling.
  r.WriteInteger(u"FONTSIZE", 2);
  r.CloseKey();
  // The key was closed, so this path is taken from the root.
  ASSERT_TRUE(r.OpenKey(u"software", false));
  EXPECT_EQ(r.GetKeyNames(), (std::vector<std::u16string>{u"MixedCase"}));
  // Without a leading backslash the path is taken below Software\MixedCase.
  ASSERT_TRUE(r.OpenKey(u"mixedcase", false)); // relative to the key still open
  EXPECT_EQ(r.CurrentPath(), u"software\\mixedcase"); // as the caller spelled it
  EXPECT_EQ(r.GetValueNames(), (std::vector<std::u16string>{u"FontSize"}));
  // The second write, 2, is the value that holds.
  EXPECT_EQ(r.ReadInteger(u"fontsize"), 2);
}

TEST(Registry, RelativeOpenDeleteAndRename)
{
  TempSettingsFolders dirs;
  Registry r;
  ASSERT_TRUE(r.OpenKey(u"Software\\App", true));
  ASSERT_TRUE(r.OpenKey(u"Sub\\Deeper", true)); // relative: Software\App\Sub\Deeper
  r.WriteString(u"x", u"1");
  EXPECT_TRUE(r.KeyExists(u"\\Software\\App\\Sub\\Deeper"));
  // A leading backslash makes the path absolute, and with create false a missing key makes OpenKey
  // return false.
  EXPECT_FALSE(r.OpenKey(u"\\Software\\Nowhere", false));
  EXPECT_EQ(r.CurrentPath(), u"Software\\App\\Sub\\Deeper"); // a failed open keeps the key

  ASSERT_TRUE(r.OpenKey(u"\\Software\\App", false));
  r.WriteString(u"Old", u"kept text");
  r.WriteString(u"New", u"replaced");
  // "old" matches Old without regard to case, and the rename overwrites the existing New with
  // Old's text.
  r.RenameValue(u"old", u"New");
  EXPECT_FALSE(r.ValueExists(u"Old"));
  EXPECT_EQ(r.ReadString(u"NEW"), u"kept text");
  // Renaming a missing value raises instead of returning false.
  EXPECT_THROW(r.RenameValue(u"Missing", u"Other"), RegistryError);
  EXPECT_TRUE(r.DeleteValue(u"new"));
  // DeleteValue returns true only when it removed a value, so the second call gives false.
  EXPECT_FALSE(r.DeleteValue(u"new"));

  r.CloseKey();
  EXPECT_TRUE(r.DeleteKey(u"Software\\App")); // with its subkeys
  EXPECT_FALSE(r.KeyExists(u"Software\\App\\Sub"));
  EXPECT_TRUE(r.KeyExists(u"Software"));
  // A key that is already gone gives false.
  EXPECT_FALSE(r.DeleteKey(u"Software\\App"));
}

TEST(Registry, MachineHivesAndTheDefaultUser)
{
  TempSettingsFolders dirs;
  Registry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKey(u"Software\\Shared", true));
  machine.WriteInteger(u"m", 7);
  Registry users;
  users.SetRootKey(HKEY_USERS);
  // Under HKEY_USERS, .DEFAULT is stored in default-user.reg.
  ASSERT_TRUE(users.OpenKey(u"\\.DEFAULT\\Software\\Shared", true));
  users.WriteInteger(u"d", 8);
  // A path of just a backslash names the root of HKEY_USERS, which counts as existing.
  EXPECT_TRUE(users.KeyExists(u"\\"));
  EXPECT_FALSE(users.OpenKey(u"\\S-1-5-21\\Software", true)); // only the default user is kept
  // Integers are stored as name=dword:N lines, so a text search is enough here.
  EXPECT_TRUE(TempSettingsFolders::readFile(dirs.machine + "/machine.reg").find("m=dword:7") != std::string::npos);
  EXPECT_TRUE(TempSettingsFolders::readFile(dirs.machine + "/default-user.reg").find("d=dword:8") != std::string::npos);

  if (::geteuid() != 0) { // the machine folder is read-only for an ordinary user
    ::chmod(dirs.machine.c_str(), 0500);
    // Root ignores permission bits, which is why this block is skipped for root; here the write
    // raises and the stored 7 stays readable.
    EXPECT_THROW(machine.WriteInteger(u"m", 9), RegistryError);
    EXPECT_EQ(machine.ReadInteger(u"m"), 7);
    // Creating a key in the read-only folder returns false instead of raising.
    EXPECT_FALSE(machine.OpenKey(u"\\Software\\NewKey", true));
    ::chmod(dirs.machine.c_str(), 0700);
  }
}

TEST(Registry, ClassesRootMergesUserAndMachineClasses)
{
  TempSettingsFolders dirs;
  Registry m;
  m.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(m.OpenKey(u"Software\\Classes\\.htm", true));
  m.WriteString(u"", u"htmlfile");
  m.WriteString(u"Content Type", u"text/html");
  Registry u;
  ASSERT_TRUE(u.OpenKey(u"Software\\Classes\\.htm", true));
  u.WriteString(u"", u"VLM.htm");

  Registry cr;
  cr.SetRootKey(HKEY_CLASSES_ROOT);
  // Under HKEY_CLASSES_ROOT, .htm is looked up in both the user's and the machine's
  // Software\Classes.
  ASSERT_TRUE(cr.OpenKey(u".htm", false));
  EXPECT_EQ(cr.ReadString(u""), u"VLM.htm"); // the user's wins
  // A value only the machine holds still shows through the merged key.
  EXPECT_EQ(cr.ReadString(u"Content Type"), u"text/html");
  cr.WriteString(u"Perceived", u"text"); // goes to the user's classes
  // u's open key sees the value written through cr at once.
  EXPECT_EQ(u.ReadString(u"Perceived"), u"text");
  EXPECT_FALSE(m.ValueExists(u"Perceived"));
}

// Each of the 4 forked children writes 20 distinct names into one key, so the parent expects 1 + 4
// × 20 = 81 names afterwards.
TEST(Registry, ChangesOfOtherProcessesAreSeenAndMerged)
{
  TempSettingsFolders dirs;
  Registry r;
  ASSERT_TRUE(r.OpenKey(u"Software\\Shared", true));
  r.WriteInteger(u"parent", 1);
  constexpr int kChildren = 4;
  pid_t children[kChildren];
  for (int c = 0; c < kChildren; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      Registry child;
      // Exit code 1 marks a key that could not be opened and 2 a write that raised, so a failure
      // shows which step broke.
      if (!child.OpenKey(u"Software\\Shared", false)) ::_exit(1);
      try {
        for (int i = 0; i < 20; ++i)
          child.WriteInteger(fromUtf8("c" + std::to_string(c) + "_" + std::to_string(i)), i);
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    // Each child must end normally with status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Every process re-read the hive under its lock before changing it: nothing was lost.
  EXPECT_EQ(r.GetValueNames().size(), 1u + kChildren * 20);
  // r was opened before the forks, yet it sees the last value of child 3.
  EXPECT_EQ(r.ReadInteger(u"c3_19"), 19);
}

TEST(Registry, DamagedHiveGivesWhatCanBeReadAndIsKeptAside)
{
  TempSettingsFolders dirs;
  // The text holds a dword that is not a number, a type the store does not know, and a section
  // header without its closing bracket.
  const std::string damaged = "[Software\\A]\ngood=dword:5\nbad=dword:x\nworse=float:1\n[Software\\B\n";
  TempSettingsFolders::writeFile(dirs.userHive(), damaged);
  Registry r;
  ASSERT_TRUE(r.OpenKey(u"Software\\A", false));
  EXPECT_EQ(r.ReadInteger(u"good"), 5);
  // Lines that cannot be read are left out, while readable lines such as good=dword:5 stay.
  EXPECT_FALSE(r.ValueExists(u"bad"));
  r.WriteInteger(u"more", 1);
  EXPECT_EQ(TempSettingsFolders::readFile(dirs.userHive() + ".bad"), damaged);
}

TEST(RegistryApi, RawValueAccessAndKeyDeletion)
{
  TempSettingsFolders dirs;
  HKEY key = 0;
  DWORD disposition = 0;
  // The disposition tells that the key did not exist before.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Api", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  const char16_t unterminated[] = {u'a', u'b', u'c'};
  // Six bytes are three UTF-16 units with no terminator, and the store adds one, which is why the
  // size read back is 8.
  ASSERT_EQ(RegSetValueExW(key, u"s", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated), 6), ERROR_SUCCESS);
  const DWORD n = 42;
  ASSERT_EQ(RegSetValueExW(key, u"n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4), ERROR_SUCCESS);
  // Type 3 is refused with ERROR_INVALID_PARAMETER.
  EXPECT_EQ(RegSetValueExW(key, u"n", 0, 3 /* binary */, reinterpret_cast<const BYTE*>(&n), 4),
            ERROR_INVALID_PARAMETER);
  DWORD size = 0;
  // A key opened with KEY_WRITE may not be queried.
  EXPECT_EQ(RegQueryValueExW(key, u"s", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Api", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0;
  // A null data pointer asks only for the type and the size.
  ASSERT_EQ(RegQueryValueExW(key, u"s", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 8u); // stored with its terminator
  char16_t small[2];
  // A 4-byte buffer is too small for 8 bytes: the call gives ERROR_MORE_DATA and sets smallSize to
  // the 8 bytes needed.
  DWORD smallSize = sizeof small;
  EXPECT_EQ(RegQueryValueExW(key, u"s", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &smallSize),
            ERROR_MORE_DATA);
  EXPECT_EQ(smallSize, 8u);
  // The x's show that the stored terminator lands in text[3] and ends the string after "abc".
  char16_t text[4] = {u'x', u'x', u'x', u'x'};
  ASSERT_EQ(RegQueryValueExW(key, u"s", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"abc");
  DWORD number = 0;
  // size was left at 8 by the string read, so it is set back to the DWORD's 4 bytes.
  size = 4;
  ASSERT_EQ(RegQueryValueExW(key, u"n", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(number, 42u);
  EXPECT_EQ(RegQueryValueExW(key, u"none", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  HKEY parent = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Api\\Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Api", 0, KEY_ALL_ACCESS, &parent), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(parent, u""), ERROR_ACCESS_DENIED); // it has a subkey
  // An empty subkey name deletes the key that the handle itself names.
  EXPECT_EQ(RegDeleteKeyW(key, u""), ERROR_SUCCESS);
  // The handle stays open but now names a deleted key.
  EXPECT_EQ(RegDeleteKeyW(key, u""), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKeyW(parent, u""), ERROR_SUCCESS);
  // With the parent deleted as well, Software\Api can no longer be opened.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Api", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  RegCloseKey(parent);
  // A second close of the same handle gives ERROR_INVALID_HANDLE.
  EXPECT_EQ(RegCloseKey(parent), ERROR_INVALID_HANDLE);
}
