// In-memory ini file: the whole file is read at construction, changed in memory and written back
// whole by UpdateFile (atomically, mode 0600), as one locked read-merge-write: the file is read
// again under its lock and this object's changes are applied on top, so another process's values
// are kept and this object's writes, deletions and renames win. Section and value names compare
// without regard to case, keep the case they were written with and are found through a hash.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/settings/journaledfile.h"
#include "platform/base/settings/settingstext.h"

#include <unordered_map>

namespace vlm {

// Raised when the file cannot be read at construction or cannot be written by UpdateFile.
class IniFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct IniSection {
  SettingsSection data;
  std::unordered_map<std::u16string, size_t> index; // case-folded name -> entry
};

struct IniModel {
  std::vector<IniSection> sections;
  std::unordered_map<std::u16string, size_t> index; // case-folded name -> section
};

class MemIniFile : private JournaledFile<IniModel> {
public:
  // Reads fileName when it exists (a missing file gives an empty ini); throws IniFileError when it
  // exists but cannot be read, is not a regular file or is too large for a settings file. Lines
  // that cannot be read are skipped and listed in damage().
  explicit MemIniFile(const std::u16string& fileName);

  const std::u16string& FileName() const { return fileName_; }

  bool SectionExists(const std::u16string& section) const;
  bool ValueExists(const std::u16string& section, const std::u16string& name) const;
  std::u16string ReadString(const std::u16string& section, const std::u16string& name,
                            const std::u16string& defaultText) const;
  // Decimal (or "0x"/"$" hexadecimal) 32-bit integer; anything else gives defaultValue.
  int ReadInteger(const std::u16string& section, const std::u16string& name, int defaultValue) const;
  // A stored integer other than 0 is true; anything unreadable gives defaultValue.
  bool ReadBool(const std::u16string& section, const std::u16string& name, bool defaultValue) const;

  void WriteString(const std::u16string& section, const std::u16string& name, const std::u16string& text);
  void WriteInteger(const std::u16string& section, const std::u16string& name, int value);
  void WriteBool(const std::u16string& section, const std::u16string& name, bool value);

  // Names of the section's values in file order (empty when the section is missing).
  std::vector<std::u16string> ReadSection(const std::u16string& section) const;
  std::vector<std::u16string> ReadSections() const;
  void EraseSection(const std::u16string& section);
  // Removes one value; true when it existed.
  bool DeleteKey(const std::u16string& section, const std::u16string& name);
  // Gives the value a new name, keeping its place and text; false when oldName does not exist.
  // An existing value named newName is replaced.
  bool RenameKey(const std::u16string& section, const std::u16string& oldName, const std::u16string& newName);

  // Writes the whole file (when anything changed since it was last written); throws IniFileError
  // on failure, keeping the changes for the next try. A file whose lines could not all be read at
  // load is first kept beside it as "<name>.bad", so nothing the user wrote by hand is lost.
  void UpdateFile();
  bool Modified() const { return hasChanges(); }

  // Descriptions of the lines that could not be read when the file was loaded.
  const std::vector<std::u16string>& damage() const { return damage_; }

private:
  size_t parse(std::string_view bytes, IniModel& model) override;
  std::string format(const IniModel& model) override;
  void problemFound(const std::string&, bool) override {}
  long change(Change c);

  std::u16string fileName_;
  std::vector<std::u16string> damage_;
};

// Parses a 32-bit integer as the ini reader does: optional blanks and sign, decimal digits, or
// "0x"/"$" and hexadecimal digits. False when the whole text is not such a number.
bool parseIniInteger(std::u16string_view text, int& value);

} // namespace vlm
