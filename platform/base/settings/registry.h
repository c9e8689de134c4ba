// Registry object over the file-backed registry: a root, one current key opened by path (absolute
// with a leading "\", otherwise relative to the key still open) and typed reads and writes on it.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/settings/registrystore.h"

namespace vlm {

// Raised by reads of a missing or differently typed value and by failed writes.
class RegistryError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class Registry {
public:
  // Root HKEY_CURRENT_USER, full access, no key open.
  Registry() = default;

  HKEY RootKey() const { return root_; }
  // Closes the current key.
  void SetRootKey(HKEY root);
  REGSAM Access() const { return access_; }
  void SetAccess(REGSAM access) { access_ = access; }

  // Opens (with canCreate creates) key; on success it becomes the current key. False when the key
  // is missing or cannot be created; the current key then stays as it was.
  bool OpenKey(const std::u16string& key, bool canCreate);
  // Opens an existing key for reading only: writes raise until the next OpenKey.
  bool OpenKeyReadOnly(const std::u16string& key);
  void CloseKey();
  bool HasCurrentKey() const { return open_; }
  // The current key's path below the root ("" for none).
  std::u16string CurrentPath() const;

  bool KeyExists(const std::u16string& key) const;
  // Deletes key with all its subkeys; false when it is missing or cannot be deleted.
  bool DeleteKey(const std::u16string& key);
  std::vector<std::u16string> GetKeyNames() const;
  std::vector<std::u16string> GetValueNames() const;

  bool ValueExists(const std::u16string& name) const;
  // REG_NONE when the value is missing.
  DWORD GetDataType(const std::u16string& name) const;
  // False when the value is missing or cannot be deleted.
  bool DeleteValue(const std::u16string& name);
  // Raises when the value is missing or the key cannot be written.
  void RenameValue(const std::u16string& oldName, const std::u16string& newName);

  // A missing value reads as ""; a value that is not REG_SZ raises.
  std::u16string ReadString(const std::u16string& name) const;
  // A missing value or one that is not REG_DWORD raises.
  int ReadInteger(const std::u16string& name) const;
  bool ReadBool(const std::u16string& name) const { return ReadInteger(name) != 0; }

  // Raise RegistryError when no key is open, the key was opened read-only or the write fails.
  void WriteString(const std::u16string& name, const std::u16string& text);
  void WriteInteger(const std::u16string& name, int value);
  void WriteBool(const std::u16string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

private:
  reg::KeyPath resolve(const std::u16string& key) const;
  void requireOpen(const std::u16string& name) const;
  void write(const reg::Value& value);

  HKEY root_ = HKEY_CURRENT_USER;
  REGSAM access_ = KEY_ALL_ACCESS;
  reg::KeyPath current_;
  bool open_ = false;
  bool writable_ = false;
};

} // namespace vlm
