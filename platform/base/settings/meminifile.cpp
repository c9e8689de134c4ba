// The in-memory ini file over the settings line format.
#include "platform/base/settings/meminifile.h"

#include "platform/base/charclass.h"
#include "platform/base/settings/storefile.h"
#include "platform/base/settings/utf8text.h"

#include <algorithm>

namespace vlm {

namespace {

SettingsEntry* findEntry(SettingsSection& s, const std::u16string& name)
{
  for (auto& e : s.entries)
    if (equalsNoCase(e.name, name)) return &e;
  return nullptr;
}

const SettingsEntry* findEntry(const SettingsSection& s, const std::u16string& name)
{
  return findEntry(const_cast<SettingsSection&>(s), name);
}

} // namespace

bool parseIniInteger(std::u16string_view text, int& value)
{
  while (!text.empty() && isSpaceChar(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpaceChar(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (!text.empty() && text[0] == u'$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  long long v = 0;
  for (char16_t c : text) {
    int d = -1;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    if (d < 0) return false;
    v = v * base + d;
    if (v > 0xFFFFFFFFLL) return false;
  }
  if (negative) v = -v;
  // Hexadecimal texts may name all 32 bits (0xFFFFFFFF is -1), decimal ones must fit.
  if (base == 10 && (v < -2147483648LL || v > 2147483647LL)) return false;
  if (base == 16 && v < -2147483648LL) return false;
  value = static_cast<int>(static_cast<unsigned>(static_cast<long long>(v) & 0xFFFFFFFFLL));
  return true;
}

MemIniFile::MemIniFile(const std::u16string& fileName) : fileName_(fileName)
{
  std::string bytes;
  std::string error;
  switch (readWholeFile(toUtf8(fileName), bytes, nullptr, &error)) {
  case FileReadResult::missing: return;
  case FileReadResult::failed: throw IniFileError(error);
  case FileReadResult::ok: break;
  }
  ParsedSettings parsed = parseSettingsText(bytes);
  damage_ = std::move(parsed.damage);
  if (!damage_.empty()) damagedOriginal_ = std::move(bytes);
  // A header that occurs twice continues the first section of that name.
  for (auto& s : parsed.sections) {
    SettingsSection& target = sectionFor(s.name);
    for (auto& e : s.entries) {
      if (SettingsEntry* old = findEntry(target, e.name)) old->value = std::move(e.value);
      else target.entries.push_back(std::move(e));
    }
  }
}

SettingsSection* MemIniFile::findSection(const std::u16string& section)
{
  for (auto& s : sections_)
    if (equalsNoCase(s.name, section)) return &s;
  return nullptr;
}

const SettingsSection* MemIniFile::findSection(const std::u16string& section) const
{
  return const_cast<MemIniFile*>(this)->findSection(section);
}

SettingsSection& MemIniFile::sectionFor(const std::u16string& section)
{
  if (SettingsSection* s = findSection(section)) return *s;
  sections_.push_back(SettingsSection{section, {}});
  return sections_.back();
}

bool MemIniFile::SectionExists(const std::u16string& section) const
{
  return findSection(section) != nullptr;
}

bool MemIniFile::ValueExists(const std::u16string& section, const std::u16string& name) const
{
  const SettingsSection* s = findSection(section);
  return s && findEntry(*s, name);
}

std::u16string MemIniFile::ReadString(const std::u16string& section, const std::u16string& name,
                                      const std::u16string& defaultText) const
{
  const SettingsSection* s = findSection(section);
  const SettingsEntry* e = s ? findEntry(*s, name) : nullptr;
  return e ? e->value : defaultText;
}

int MemIniFile::ReadInteger(const std::u16string& section, const std::u16string& name, int defaultValue) const
{
  const SettingsSection* s = findSection(section);
  const SettingsEntry* e = s ? findEntry(*s, name) : nullptr;
  int value = defaultValue;
  if (e && !parseIniInteger(e->value, value)) value = defaultValue;
  return value;
}

bool MemIniFile::ReadBool(const std::u16string& section, const std::u16string& name, bool defaultValue) const
{
  return ReadInteger(section, name, defaultValue ? 1 : 0) != 0;
}

void MemIniFile::WriteString(const std::u16string& section, const std::u16string& name, const std::u16string& text)
{
  SettingsSection& s = sectionFor(section);
  if (SettingsEntry* e = findEntry(s, name)) e->value = text;
  else s.entries.push_back(SettingsEntry{name, text});
}

void MemIniFile::WriteInteger(const std::u16string& section, const std::u16string& name, int value)
{
  WriteString(section, name, fromUtf8(std::to_string(value)));
}

void MemIniFile::WriteBool(const std::u16string& section, const std::u16string& name, bool value)
{
  WriteString(section, name, value ? u"1" : u"0");
}

std::vector<std::u16string> MemIniFile::ReadSection(const std::u16string& section) const
{
  std::vector<std::u16string> names;
  if (const SettingsSection* s = findSection(section))
    for (const auto& e : s->entries) names.push_back(e.name);
  return names;
}

std::vector<std::u16string> MemIniFile::ReadSections() const
{
  std::vector<std::u16string> names;
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}

void MemIniFile::EraseSection(const std::u16string& section)
{
  std::erase_if(sections_, [&](const SettingsSection& s) { return equalsNoCase(s.name, section); });
}

bool MemIniFile::DeleteKey(const std::u16string& section, const std::u16string& name)
{
  SettingsSection* s = findSection(section);
  if (!s) return false;
  return std::erase_if(s->entries, [&](const SettingsEntry& e) { return equalsNoCase(e.name, name); }) > 0;
}

bool MemIniFile::RenameKey(const std::u16string& section, const std::u16string& oldName,
                           const std::u16string& newName)
{
  SettingsSection* s = findSection(section);
  SettingsEntry* e = s ? findEntry(*s, oldName) : nullptr;
  if (!e) return false;
  if (!equalsNoCase(oldName, newName))
    std::erase_if(s->entries, [&](const SettingsEntry& x) { return equalsNoCase(x.name, newName); });
  findEntry(*s, oldName)->name = newName;
  return true;
}

void MemIniFile::UpdateFile()
{
  const std::string path = toUtf8(fileName_);
  std::string error;
  StoreFileLock lock(path);
  if (!damagedOriginal_.empty()) {
    if (!writeFileAtomic(path + ".bad", damagedOriginal_, 0600, false, &error)) throw IniFileError(error);
    damagedOriginal_.clear();
  }
  if (!writeFileAtomic(path, formatSettingsText(sections_, u""), 0600, false, &error))
    throw IniFileError(error);
}

} // namespace vlm
