// The plain registry functions used for keys outside the program's own settings.
#include "foundation/settings/directregistry.h"
#include "platform/base/settings/registryapi.h"
#include "support/tempsettings.h"

#include <gtest/gtest.h>

using namespace vlm;

TEST(DirectRegistry, WriteReadAndDelete)
{
  vlmtest::TempSettingsFolders dirs;
  const char16_t* key = u"Software\\Classes\\VLM.htm\\shell\\Edit";
  EXPECT_TRUE(DeleteRegistryKey(HKEY_CURRENT_USER, u"Software\\Absent")); // absent counts as deleted

  EXPECT_TRUE(WriteRegistryString(nullptr, u"ignored", HKEY_CURRENT_USER, key)); // only creates the key
  HKEY h = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h), ERROR_SUCCESS);
  RegCloseKey(h);
  EXPECT_EQ(ReadRegistryString(u"", nullptr, HKEY_CURRENT_USER, key, false), nullptr);

  auto created = ReadRegistryString(u"", u"Edit with Velmora", HKEY_CURRENT_USER, key, true);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(std::u16string(created.get()), u"Edit with Velmora");

  StrStoreW text(u"default");
  EXPECT_TRUE(GetRegistryString(u"", text, false, HKEY_CURRENT_USER, key));
  EXPECT_EQ(text.toU16String(), u"Edit with Velmora");
  StrStoreW untouched(u"default");
  EXPECT_FALSE(GetRegistryString(u"None", untouched, false, HKEY_CURRENT_USER, key));
  EXPECT_EQ(untouched.toU16String(), u"default");

  // A value stored without its terminating NUL (an odd byte count, even) still comes back ended.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  const DWORD number = 0x00410042; // "BA" as two units, no terminator, read as a text
  ASSERT_EQ(RegSetValueExW(h, u"n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  RegCloseKey(h);
  auto raw = ReadRegistryString(u"n", nullptr, HKEY_CURRENT_USER, key, false);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(std::u16string(raw.get()), u"BA");

  ASSERT_TRUE(WriteRegistryString(u"", u"cmd", HKEY_CURRENT_USER, u"Software\\Classes\\VLM.htm\\shell\\Edit\\command"));
  EXPECT_FALSE(DeleteRegistryKey(HKEY_CURRENT_USER, key)); // it still has its "command" subkey
  EXPECT_TRUE(DeleteRegistryKey(HKEY_CURRENT_USER, u"Software\\Classes\\VLM.htm\\shell\\Edit\\command"));
  EXPECT_TRUE(DeleteRegistryKey(HKEY_CURRENT_USER, key));
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
}
