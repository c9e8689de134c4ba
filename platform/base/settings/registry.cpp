// The registry object over the keyed operations of the hive store.
#include "platform/base/settings/registry.h"

#include "platform/base/settings/utf8text.h"

namespace vlm {

namespace {

// The name is converted to UTF-8 and put between single quotes for error texts.
std::string quoted(const std::u16string& name)
{
  return "'" + toUtf8(name) + "'";
}

} // namespace

// The key is closed first so that a path opened under the old root is never used under the new
// one.
void Registry::SetRootKey(HKEY root)
{
  CloseKey();
  root_ = root;
}

reg::KeyPath Registry::resolve(const std::u16string& key) const
{
  reg::KeyPath path;
  // A leading backslash, or no open key, makes the path start at the root; otherwise the parts are
  // added to the current path. With Software\A open, "B\C" gives Software\A\B\C and "\B" gives B.
  if (open_ && (key.empty() || key.front() != u'\\')) path = current_;
  for (auto& part : reg::splitKeyPath(key)) path.push_back(std::move(part));
  return path;
}

bool Registry::OpenKey(const std::u16string& key, bool canCreate)
{
  reg::KeyPath path = resolve(key);
  // Writability is fixed from access_ when the key opens. A later SetAccess does not change a key
  // that is already open.
  const bool wantsWrite = (access_ & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
  bool ok = reg::keyExists(root_, path);
  // The key is created only when it is missing and canCreate is set. Any failure leaves current_
  // and open_ as they were.
  if (!ok && canCreate) ok = reg::createKey(root_, path) == ERROR_SUCCESS;
  if (!ok) return false;
  current_ = std::move(path);
  open_ = true;
  writable_ = wantsWrite;
  return true;
}

bool Registry::OpenKeyReadOnly(const std::u16string& key)
{
  reg::KeyPath path = resolve(key);
  if (!reg::keyExists(root_, path)) return false;
  current_ = std::move(path);
  open_ = true;
  writable_ = false;
  return true;
}

void Registry::CloseKey()
{
  open_ = false;
  writable_ = false;
  current_.clear();
}

std::u16string Registry::CurrentPath() const
{
  return open_ ? reg::joinKeyPath(current_) : std::u16string();
}

bool Registry::KeyExists(const std::u16string& key) const
{
  return reg::keyExists(root_, resolve(key));
}

bool Registry::DeleteKey(const std::u16string& key)
{
  const reg::KeyPath path = resolve(key);
  // An empty path would name the root itself, so it is refused.
  if (path.empty()) return false;
  return reg::deleteKey(root_, path, true) == ERROR_SUCCESS;
}

std::vector<std::u16string> Registry::GetKeyNames() const
{
  return open_ ? reg::subKeyNames(root_, current_) : std::vector<std::u16string>{};
}

std::vector<std::u16string> Registry::GetValueNames() const
{
  return open_ ? reg::valueNames(root_, current_) : std::vector<std::u16string>{};
}

bool Registry::ValueExists(const std::u16string& name) const
{
  // Any read failure, or a value stored with type REG_NONE, counts as not existing.
  return GetDataType(name) != REG_NONE;
}

DWORD Registry::GetDataType(const std::u16string& name) const
{
  reg::Value v;
  if (!open_ || reg::readValue(root_, current_, name, v) != ERROR_SUCCESS) return REG_NONE;
  return v.type;
}

bool Registry::DeleteValue(const std::u16string& name)
{
  // This fails without raising when no key is open or the key was opened read-only.
  return open_ && writable_ && reg::deleteValue(root_, current_, name) == ERROR_SUCCESS;
}

void Registry::RenameValue(const std::u16string& oldName, const std::u16string& newName)
{
  requireOpen(oldName);
  if (!writable_ || reg::renameValue(root_, current_, oldName, newName) != ERROR_SUCCESS)
    throw RegistryError("Failed to rename value " + quoted(oldName));
}

void Registry::requireOpen(const std::u16string& name) const
{
  if (!open_) throw RegistryError("No key is open for " + quoted(name));
}

std::u16string Registry::ReadString(const std::u16string& name) const
{
  requireOpen(name);
  reg::Value v;
  // Any failed read, not only a missing value, gives an empty string, while a wrong type raises.
  if (reg::readValue(root_, current_, name, v) != ERROR_SUCCESS) return {};
  if (v.type != REG_SZ) throw RegistryError("Invalid data type for " + quoted(name));
  return v.text;
}

int Registry::ReadInteger(const std::u16string& name) const
{
  requireOpen(name);
  reg::Value v;
  if (reg::readValue(root_, current_, name, v) != ERROR_SUCCESS || v.type != REG_DWORD)
    throw RegistryError("Invalid data type for " + quoted(name));
  // The DWORD is turned back into int, so a stored 0xFFFFFFFF reads as -1.
  return static_cast<int>(v.number);
}

void Registry::write(const reg::Value& value)
{
  requireOpen(value.name);
  // A key opened read-only, or under an access without KEY_SET_VALUE or KEY_CREATE_SUB_KEY,
  // refuses writes before the store is touched.
  if (!writable_ || reg::writeValue(root_, current_, value) != ERROR_SUCCESS)
    throw RegistryError("Failed to set data for " + quoted(value.name));
}

void Registry::WriteString(const std::u16string& name, const std::u16string& text)
{
  reg::Value v;
  v.name = name;
  v.type = REG_SZ;
  v.text = text;
  write(v);
}

void Registry::WriteInteger(const std::u16string& name, int value)
{
  reg::Value v;
  v.name = name;
  v.type = REG_DWORD;
  // A negative int is stored as its 32-bit pattern, e.g. -1 as 0xFFFFFFFF, which ReadInteger turns
  // back into -1.
  v.number = static_cast<DWORD>(value);
  write(v);
}

} // namespace vlm
