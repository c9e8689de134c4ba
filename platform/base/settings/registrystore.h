// The registry's keys and values kept in hive files: HKEY_CURRENT_USER in
// $XDG_CONFIG_HOME/velmora-lite/user.reg (mode 0600), HKEY_LOCAL_MACHINE and HKEY_USERS\.DEFAULT in
// machine.reg and default-user.reg of the machine folder (see kMachineRegistryDirVariable; writable
// only by whoever may write that folder), HKEY_CLASSES_ROOT as the merged view of the user's and the
// machine's "Software\Classes" (the user's wins; changes go to the user's).
//
// Changes go to the process's copy of the hive at once. Inside a change set (storechangeset.h) the
// file is written when the set ends, otherwise after each change; each write re-reads the hive
// under its lock, applies this process's changes again on top and replaces the file whole, so
// concurrent processes merge their changes. Reads use the process's copy, refreshed whenever the
// file on disk has changed. Names compare without regard to case, keep their first spelling and
// are found through a hash. Keys nested deeper than 512 levels are not kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/settings/registrytypes.h"

namespace vlm::reg {

using KeyPath = std::vector<std::u16string>;

// Splits a key path at "\" (empty parts, such as a leading "\", are dropped).
KeyPath splitKeyPath(std::u16string_view path);
std::u16string joinKeyPath(const KeyPath& path);

struct Value {
  std::u16string name;
  DWORD type = REG_SZ;
  std::u16string text; // REG_SZ
  DWORD number = 0;    // REG_DWORD
};

bool isRoot(HKEY key);

bool keyExists(HKEY root, const KeyPath& path);
// Creates the key and its missing parents; created tells whether it was new.
LONG createKey(HKEY root, const KeyPath& path, bool* created = nullptr);
// ERROR_FILE_NOT_FOUND when the key or the value is missing.
LONG readValue(HKEY root, const KeyPath& path, std::u16string_view name, Value& out);
// The key must exist (ERROR_KEY_DELETED otherwise); the value keeps the spelling of its old name.
LONG writeValue(HKEY root, const KeyPath& path, const Value& value);
LONG deleteValue(HKEY root, const KeyPath& path, std::u16string_view name);
// Gives a value a new name (replacing a value of that name); ERROR_FILE_NOT_FOUND when missing.
LONG renameValue(HKEY root, const KeyPath& path, std::u16string_view oldName, std::u16string_view newName);
// Deletes the key; with recursive its subkeys too, otherwise a key with subkeys is refused
// (ERROR_ACCESS_DENIED). A root itself is never deleted.
LONG deleteKey(HKEY root, const KeyPath& path, bool recursive);
std::vector<std::u16string> valueNames(HKEY root, const KeyPath& path);
std::vector<std::u16string> subKeyNames(HKEY root, const KeyPath& path);

// Where the hives of this process live now (they follow the environment at every call).
std::string userHivePath();
std::string machineHivePath();
std::string defaultUserHivePath();

} // namespace vlm::reg
