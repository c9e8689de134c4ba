// What the Edit and Validate verbs are registered for: the fourteen groups added in order (each
// one error unit), the two verbs, and on the desktop the MIME type of each extension.
#pragma once

#include <string_view>
#include <vector>

namespace shell {

inline constexpr unsigned kVerbValidate = 0x1;
inline constexpr unsigned kVerbEdit = 0x2;

struct AssociationRow {
  std::u16string_view extension;     // ".htm"
  std::u16string_view defaultProgId; // written when the extension names none
  std::u16string_view description;
  std::u16string_view mimeType;      // the desktop's type for the extension
};

struct AssociationGroup {
  std::u16string_view name;  // as the error box names it
  unsigned verbs;            // kVerbValidate | kVerbEdit
  std::vector<AssociationRow> rows;
};

const std::vector<AssociationGroup> &associationGroups();

struct Verb {
  unsigned bit;
  std::u16string_view key;       // "ValidateVLMLite"
  std::u16string_view caption;   // "&Validate with Velmora Lite"
  std::u16string_view arguments; // " -v \"%1\""
};
const Verb &verbFor(unsigned bit);

// Extensions of the validate and edit removal lists, in removal order (also ".scp" and ".lst",
// which older releases registered); every extension that adding gives a verb is in its list.
const std::vector<std::u16string_view> &validateRemovals();
const std::vector<std::u16string_view> &editRemovals();

// Our own MIME types for extensions the system's database does not know.
struct OwnMimeType {
  std::u16string_view type;
  std::u16string_view description;
  std::u16string_view subClassOf;
  std::vector<std::u16string_view> extensions;
};
const std::vector<OwnMimeType> &ownMimeTypes();

} // namespace shell
