// The registry calls of the file associations, behind a small interface so a test can refuse
// chosen writes (a test runs as root: permissions cannot make a write fail).
#pragma once

#include "platform/base/settings/registrytypes.h"

#include <string>

namespace shell {

class AssociationRegistry {
public:
  virtual ~AssociationRegistry() = default;
  // The default value of root\key; false when the key or the value is missing.
  virtual bool readDefault(vlm::HKEY root, const std::u16string& key, std::u16string& value);
  // Creates HKEY_CURRENT_USER\key when missing and sets its default value.
  virtual bool writeDefault(const std::u16string& key, const std::u16string& value);
  // Deletes root\key, which must have no subkeys; an absent key counts as deleted.
  virtual bool deleteKey(vlm::HKEY root, const std::u16string& key);
  virtual bool keyExists(vlm::HKEY root, const std::u16string& key);
};

// The registry the associations use; a test may put its own in place (null: the real one).
AssociationRegistry& associationRegistry();
void setAssociationRegistry(AssociationRegistry* registry);

} // namespace shell
