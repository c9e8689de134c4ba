// Handle table and byte-level value access of the Win32-style registry functions.
#include "platform/base/settings/registryapi.h"

#include "platform/base/settings/registrystore.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace vlm {

namespace {

// A handle's target: the root it was opened under, its full path below that root, and the access
// the value functions check.
struct OpenKey {
  HKEY root;
  reg::KeyPath path;
  REGSAM access;
};

std::mutex handleMutex;
std::map<HKEY, OpenKey> handles;
// Handles count up from 0x100, below the predefined roots at 0x80000000 and up, which locate and
// RegCloseKey test for first.
HKEY nextHandle = 0x100;

// Root and path of key\subKey; false for an unknown handle.
bool locate(HKEY key, const char16_t* subKey, OpenKey& out)
{
  // A predefined root stands for itself with an empty path and full access, so values can be read
  // and set through it without opening it.
  if (reg::isRoot(key)) {
    out = {key, {}, KEY_ALL_ACCESS};
  } else {
    std::lock_guard guard(handleMutex);
    auto it = handles.find(key);
    if (it == handles.end()) return false;
    out = it->second;
  }
  // A null subKey keeps the handle's own key; otherwise its parts are appended, so "A\B" under a
  // handle for Software gives Software\A\B.
  if (subKey)
    for (auto& part : reg::splitKeyPath(subKey)) out.path.push_back(std::move(part));
  return true;
}

HKEY addHandle(OpenKey k)
{
  std::lock_guard guard(handleMutex);
  const HKEY h = nextHandle++;
  handles.emplace(h, std::move(k));
  return h;
}

std::u16string nameOf(const char16_t* name)
{
  return name ? std::u16string(name) : std::u16string();
}

} // namespace

LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD, REGSAM access, HKEY* result)
{
  OpenKey k;
  if (!result || !locate(key, subKey, k)) return ERROR_INVALID_HANDLE;
  if (!reg::keyExists(k.root, k.path)) return ERROR_FILE_NOT_FOUND;
  // The new handle gets the requested access as given, whatever the handle it was opened from
  // allowed.
  k.access = access;
  *result = addHandle(std::move(k));
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD, char16_t*, DWORD, REGSAM access, const void*,
                     HKEY* result, DWORD* disposition)
{
  OpenKey k;
  if (!result || !locate(key, subKey, k)) return ERROR_INVALID_HANDLE;
  bool created = false;
  const LONG r = reg::createKey(k.root, k.path, &created);
  if (r != ERROR_SUCCESS) return r;
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  k.access = access;
  *result = addHandle(std::move(k));
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
  OpenKey k;
  if (!locate(key, nullptr, k)) return ERROR_INVALID_HANDLE;
  if ((k.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  // A handle whose key was deleted after it was opened gives ERROR_KEY_DELETED, not the
  // ERROR_FILE_NOT_FOUND of a missing value.
  if (!reg::keyExists(k.root, k.path)) return ERROR_KEY_DELETED;
  reg::Value v;
  const LONG r = reg::readValue(k.root, k.path, nameOf(name), v);
  if (r != ERROR_SUCCESS) return r;
  if (type) *type = v.type;
  std::u16string text;
  const BYTE* bytes = nullptr;
  DWORD needed = 0;
  if (v.type == REG_DWORD) {
    bytes = reinterpret_cast<const BYTE*>(&v.number);
    needed = sizeof(DWORD);
  } else {
    text = v.text;
    bytes = reinterpret_cast<const BYTE*>(text.c_str());
    // REG_SZ is reported with its terminating NUL: "abc" needs (3 + 1) * 2 = 8 bytes.
    needed = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
  }
  // Null data is a size query: size gets the bytes needed and the call succeeds.
  if (!data) {
    if (size) *size = needed;
    return ERROR_SUCCESS;
  }
  if (!size) return ERROR_INVALID_PARAMETER;
  // A short buffer is left untouched; size tells the caller how large a buffer to retry with.
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, bytes, needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
  OpenKey k;
  if (!locate(key, nullptr, k)) return ERROR_INVALID_HANDLE;
  if ((k.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  reg::Value v;
  v.name = nameOf(name);
  v.type = type;
  if (type == REG_SZ) {
    // The byte count is cut to whole UTF-16 units (7 bytes give 3) and the text to its first NUL,
    // so "ab" arrives the same with size 4 or 6.
    std::u16string text(size / sizeof(char16_t), u'\0');
    if (data && !text.empty()) std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
    v.text = text.substr(0, text.find(u'\0'));
  } else if (type == REG_DWORD) {
    if (!data || size != sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
    std::memcpy(&v.number, data, sizeof(DWORD));
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  return reg::writeValue(k.root, k.path, v);
}

LONG RegDeleteKeyW(HKEY key, const char16_t* subKey)
{
  OpenKey k;
  if (!locate(key, subKey, k)) return ERROR_INVALID_HANDLE;
  // A named subKey that is missing gives ERROR_FILE_NOT_FOUND; without one, the handle's own key
  // has gone, which gives ERROR_KEY_DELETED.
  if (!reg::keyExists(k.root, k.path)) return subKey && *subKey ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
  return reg::deleteKey(k.root, k.path, false);
}

LONG RegDeleteValueW(HKEY key, const char16_t* name)
{
  OpenKey k;
  if (!locate(key, nullptr, k)) return ERROR_INVALID_HANDLE;
  if ((k.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  return reg::deleteValue(k.root, k.path, nameOf(name));
}

LONG RegCloseKey(HKEY key)
{
  // Closing a root succeeds and does nothing; closing a handle a second time gives
  // ERROR_INVALID_HANDLE.
  if (reg::isRoot(key)) return ERROR_SUCCESS;
  std::lock_guard guard(handleMutex);
  return handles.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace vlm
