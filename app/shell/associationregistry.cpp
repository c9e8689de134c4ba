// The association registry over the direct registry functions.
#include "app/shell/associationregistry.h"

#include "foundation/settings/directregistry.h"
#include "platform/base/settings/registryapi.h"

namespace shell {

namespace {
AssociationRegistry* replacement = nullptr;
}

bool AssociationRegistry::readDefault(vlm::HKEY root, const std::u16string& key, std::u16string& value)
{
  auto text = ReadRegistryString(u"", u"", root, key.c_str(), false);
  if (!text)
    return false;
  value = text.get();
  return true;
}

bool AssociationRegistry::writeDefault(const std::u16string& key, const std::u16string& value)
{
  return WriteRegistryString(u"", value.c_str(), vlm::HKEY_CURRENT_USER, key.c_str());
}

bool AssociationRegistry::deleteKey(vlm::HKEY root, const std::u16string& key)
{
  return DeleteRegistryKey(root, key.c_str());
}

bool AssociationRegistry::keyExists(vlm::HKEY root, const std::u16string& key)
{
  vlm::HKEY handle = 0;
  if (vlm::RegOpenKeyExW(root, key.c_str(), 0, vlm::KEY_READ, &handle) != vlm::ERROR_SUCCESS)
    return false;
  vlm::RegCloseKey(handle);
  return true;
}

AssociationRegistry& associationRegistry()
{
  static AssociationRegistry real;
  return replacement ? *replacement : real;
}

void setAssociationRegistry(AssociationRegistry* registry) { replacement = registry; }

} // namespace shell
