// The Win32-style registry functions over the file-backed registry: handles of opened keys, raw
// value data in bytes (REG_SZ as UTF-16 with its terminating NUL, REG_DWORD as 4 bytes).
#pragma once

#include "platform/base/settings/registrytypes.h"

namespace vlm {

LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result);
// keyClass, options and security are accepted and ignored.
LONG RegCreateKeyExW(HKEY key, const char16_t* subKey, DWORD reserved, char16_t* keyClass, DWORD options,
                     REGSAM access, const void* security, HKEY* result, DWORD* disposition);
// With data null only the size is reported; a buffer that is too small gives ERROR_MORE_DATA and
// the size needed.
LONG RegQueryValueExW(HKEY key, const char16_t* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// REG_SZ data is taken up to its first NUL (a missing terminator is allowed); REG_DWORD needs 4 bytes.
LONG RegSetValueExW(HKEY key, const char16_t* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// Deletes subKey below key (an empty subKey: key itself); a key with subkeys is refused.
LONG RegDeleteKeyW(HKEY key, const char16_t* subKey);
LONG RegDeleteValueW(HKEY key, const char16_t* name);
LONG RegCloseKey(HKEY key);

} // namespace vlm
