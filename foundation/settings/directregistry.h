// Plain registry functions for keys outside the program's own settings (file associations,
// application paths): no store, no ini mode, every call opens and closes its key.
#pragma once

#include <memory>

#include "foundation/strstorew.h"
#include "platform/base/settings/registrytypes.h"

// Deletes root\subKey, which must have no subkeys; a key that cannot be opened counts as absent
// (true).
bool DeleteRegistryKey(vlm::HKEY root, const char16_t* subKey);
// The value's data as a NUL-terminated text, whatever the stored value holds; null when missing
// (after writing defaultText and reading it back when createIfMissing).
std::unique_ptr<char16_t[]> ReadRegistryString(const char16_t* valueName, const char16_t* defaultText,
                                               vlm::HKEY root, const char16_t* subKey, bool createIfMissing);
// ReadRegistryString with text's content as the default; text is replaced only when read.
bool GetRegistryString(const char16_t* valueName, StrStoreW& text, bool createIfMissing, vlm::HKEY root,
                       const char16_t* subKey);
// Creates or opens root\subKey and, when both are given, sets valueName to data as REG_SZ.
bool WriteRegistryString(const char16_t* valueName, const char16_t* data, vlm::HKEY root, const char16_t* subKey);
