// The plain registry functions over the Win32-style registry calls.
#include "foundation/settings/directregistry.h"

#include "platform/base/settings/registryapi.h"

#include <string>

using namespace vlm;

// A key that cannot be opened for reading is treated as already gone, so deleting a missing key
// succeeds; only a key that opens for reading but not with full access makes the call fail.
bool DeleteRegistryKey(HKEY root, const char16_t* subKey)
{
  HKEY key = 0;
  if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
  RegCloseKey(key);
  if (RegOpenKeyExW(root, subKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  // An empty subkey name makes RegDeleteKeyW delete the opened key itself; ERROR_KEY_DELETED, a
  // key already removed meanwhile, also counts as success.
  const LONG result = RegDeleteKeyW(key, u"");
  RegCloseKey(key);
  return result == ERROR_SUCCESS || result == ERROR_KEY_DELETED;
}

std::unique_ptr<char16_t[]> ReadRegistryString(const char16_t* valueName, const char16_t* defaultText, HKEY root,
                                               const char16_t* subKey, bool createIfMissing)
{
  HKEY key = 0;
  if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD size = 0;
    if (RegQueryValueExW(key, valueName, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      // One unit more than the data, zeroed: a value stored without its NUL still ends in one.
      const size_t units = (size + 1) / sizeof(char16_t) + 1;
      // With 10 bytes of data (four characters and a NUL), units is (10 + 1) / 2 + 1 = 6; an odd
      // size of 9 also gives 6, so a half unit is rounded up before the extra unit is added.
      auto buffer = std::make_unique<char16_t[]>(units);
      const LONG result = RegQueryValueExW(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.get()),
                                           &size);
      RegCloseKey(key);
      if (result != ERROR_SUCCESS) return nullptr;
      return buffer;
    }
    RegCloseKey(key);
  }
  if (createIfMissing && WriteRegistryString(valueName, defaultText, root, subKey))
    return ReadRegistryString(valueName, defaultText, root, subKey, false);
  return nullptr;
}

bool GetRegistryString(const char16_t* valueName, StrStoreW& text, bool createIfMissing, HKEY root,
                       const char16_t* subKey)
{
  auto value = ReadRegistryString(valueName, text.getBuffer(), root, subKey, createIfMissing);
  if (!value) return false;
  text.setString(value.get());
  return true;
}

bool WriteRegistryString(const char16_t* valueName, const char16_t* data, HKEY root, const char16_t* subKey)
{
  HKEY key = 0;
  if (RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) return false;
  if (valueName && data) {
    // The byte count includes the terminating NUL: "abc" is stored as 8 bytes.
    const DWORD bytes = static_cast<DWORD>((std::char_traits<char16_t>::length(data) + 1) * sizeof(char16_t));
    if (RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), bytes) != ERROR_SUCCESS) {
      RegCloseKey(key);
      return false;
    }
  }
  RegCloseKey(key);
  return true;
}
