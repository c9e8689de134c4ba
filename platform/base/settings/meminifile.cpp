// The in-memory ini file over the settings line format.
#include "platform/base/settings/meminifile.h"

#include "platform/base/charclass.h"
#include "platform/base/settings/storefile.h"
#include "platform/base/settings/utf8text.h"

#include <algorithm>

namespace vlm {

namespace {

// The lookup goes through the case-folded index, so "General" and "GENERAL" find the same section.
// The pointer refers into sections and holds only until sections changes.
const IniSection* findSection(const IniModel& m, const std::u16string& section)
{
  const auto it = m.index.find(lowerCaseKey(section));
  return it == m.index.end() ? nullptr : &m.sections[it->second];
}

// The const_cast is sound because m itself is not const here.
IniSection* findSection(IniModel& m, const std::u16string& section)
{
  return const_cast<IniSection*>(findSection(static_cast<const IniModel&>(m), section));
}

// A new section keeps the caller's spelling and is indexed at size() - 1. The returned reference
// is invalidated by the next append.
IniSection& sectionFor(IniModel& m, const std::u16string& section)
{
  if (IniSection* s = findSection(m, section)) return *s;
  m.sections.push_back(IniSection{SettingsSection{section, {}}, {}});
  m.index.emplace(lowerCaseKey(section), m.sections.size() - 1);
  return m.sections.back();
}

const SettingsEntry* findEntry(const IniSection& s, const std::u16string& name)
{
  const auto it = s.index.find(lowerCaseKey(name));
  return it == s.index.end() ? nullptr : &s.data.entries[it->second];
}

SettingsEntry* findEntry(IniSection& s, const std::u16string& name)
{
  return const_cast<SettingsEntry*>(findEntry(static_cast<const IniSection&>(s), name));
}

// An existing name keeps its first spelling and place and only its value changes; a new name goes
// at the end.
void setEntry(IniSection& s, const std::u16string& name, const std::u16string& value)
{
  if (SettingsEntry* e = findEntry(s, name)) {
    e->value = value;
    return;
  }
  s.data.entries.push_back(SettingsEntry{name, value});
  s.index.emplace(lowerCaseKey(name), s.data.entries.size() - 1);
}

// After erase_if every later entry has moved down, so the stored positions must be rebuilt before
// any lookup.
void reindex(IniSection& s)
{
  s.index.clear();
  for (size_t i = 0; i < s.data.entries.size(); ++i) s.index.emplace(lowerCaseKey(s.data.entries[i].name), i);
}

void reindex(IniModel& m)
{
  m.index.clear();
  for (size_t i = 0; i < m.sections.size(); ++i) m.index.emplace(lowerCaseKey(m.sections[i].data.name), i);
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
  // "0x" counts as a prefix only when a digit follows it. A bare "0x" stays decimal and fails at
  // 'x'.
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
    // The limit stops the loop at once past 32 bits, so v never overflows the long long.
    if (v > 0xFFFFFFFFLL) return false;
  }
  if (negative) v = -v;
  // Hexadecimal texts may name all 32 bits (0xFFFFFFFF is -1), decimal ones must fit.
  if (base == 10 && (v < -2147483648LL || v > 2147483647LL)) return false;
  // "-0x1" gives -1 and is kept; "-0xFFFFFFFF" gives -4294967295 and is refused.
  if (base == 16 && v < -2147483648LL) return false;
  // Only the low 32 bits are kept. 0xFFFFFFFF (4294967295) becomes -1, and "$80000000" becomes
  // -2147483648.
  value = static_cast<int>(static_cast<unsigned>(static_cast<long long>(v) & 0xFFFFFFFFLL));
  return true;
}

// refresh loads the file under the mutex. A missing file leaves an empty model and raises nothing.
MemIniFile::MemIniFile(const std::u16string& fileName)
    : JournaledFile<IniModel>(toUtf8(fileName), 0600, false), fileName_(fileName)
{
  std::lock_guard guard(mutex_);
  refresh();
  if (unreadable() || tooLarge()) throw IniFileError(problem());
}

// damage_ is replaced on each parse, so it describes the latest read, including rereads made
// during UpdateFile.
size_t MemIniFile::parse(std::string_view bytes, IniModel& model)
{
  ParsedSettings parsed = parseSettingsText(bytes);
  damage_ = std::move(parsed.damage);
  // A header that occurs twice continues the first section of that name.
  for (auto& s : parsed.sections) {
    IniSection& target = sectionFor(model, s.name);
    for (auto& e : s.entries) setEntry(target, e.name, e.value);
  }
  return damage_.size();
}

// Sections are written in model order and entries in the order they were first set.
std::string MemIniFile::format(const IniModel& model)
{
  std::vector<SettingsSection> sections;
  sections.reserve(model.sections.size());
  for (const auto& s : model.sections) sections.push_back(s.data);
  return formatSettingsText(sections, u"");
}

long MemIniFile::change(Change c)
{
  std::lock_guard guard(mutex_);
  return apply(std::move(c));
}

bool MemIniFile::SectionExists(const std::u16string& section) const
{
  return findSection(model_, section) != nullptr;
}

bool MemIniFile::ValueExists(const std::u16string& section, const std::u16string& name) const
{
  const IniSection* s = findSection(model_, section);
  return s && findEntry(*s, name);
}

std::u16string MemIniFile::ReadString(const std::u16string& section, const std::u16string& name,
                                      const std::u16string& defaultText) const
{
  const IniSection* s = findSection(model_, section);
  const SettingsEntry* e = s ? findEntry(*s, name) : nullptr;
  return e ? e->value : defaultText;
}

int MemIniFile::ReadInteger(const std::u16string& section, const std::u16string& name, int defaultValue) const
{
  const IniSection* s = findSection(model_, section);
  const SettingsEntry* e = s ? findEntry(*s, name) : nullptr;
  int value = defaultValue;
  // A missing entry, or text such as "12abc" that does not parse, gives defaultValue.
  if (e && !parseIniInteger(e->value, value)) value = defaultValue;
  return value;
}

bool MemIniFile::ReadBool(const std::u16string& section, const std::u16string& name, bool defaultValue) const
{
  // The default travels as 1 or 0, so a stored "5" reads true and "0" reads false.
  return ReadInteger(section, name, defaultValue ? 1 : 0) != 0;
}

void MemIniFile::WriteString(const std::u16string& section, const std::u16string& name, const std::u16string& text)
{
  // The lambda holds its own copies, so the change can be applied again on top of the file after a
  // reread.
  change([section, name, text](IniModel& m) {
    setEntry(sectionFor(m, section), name, text);
    return 0L;
  });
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
  if (const IniSection* s = findSection(model_, section))
    for (const auto& e : s->data.entries) names.push_back(e.name);
  return names;
}

std::vector<std::u16string> MemIniFile::ReadSections() const
{
  std::vector<std::u16string> names;
  for (const auto& s : model_.sections) names.push_back(s.data.name);
  return names;
}

void MemIniFile::EraseSection(const std::u16string& section)
{
  // Every section whose name matches without regard to case is removed. Returning 1 when none
  // matched keeps the no-op out of the journal.
  change([section](IniModel& m) {
    const size_t before = m.sections.size();
    std::erase_if(m.sections, [&](const IniSection& s) { return equalsNoCase(s.data.name, section); });
    if (m.sections.size() == before) return 1L;
    reindex(m);
    return 0L;
  });
}

bool MemIniFile::DeleteKey(const std::u16string& section, const std::u16string& name)
{
  return change([section, name](IniModel& m) {
           IniSection* s = findSection(m, section);
           if (!s || !findEntry(*s, name)) return 1L;
           // Nothing is erased when the key is missing, because the early return happens first.
           std::erase_if(s->data.entries, [&](const SettingsEntry& e) { return equalsNoCase(e.name, name); });
           reindex(*s);
           return 0L;
         }) == 0;
}

bool MemIniFile::RenameKey(const std::u16string& section, const std::u16string& oldName,
                           const std::u16string& newName)
{
  return change([section, oldName, newName](IniModel& m) {
           IniSection* s = findSection(m, section);
           if (!s || !findEntry(*s, oldName)) return 1L;
           // This erase is skipped when the names differ only in case, so it cannot remove the
           // entry being renamed. Otherwise any other entry called newName is dropped first.
           if (!equalsNoCase(oldName, newName))
             std::erase_if(s->data.entries, [&](const SettingsEntry& x) { return equalsNoCase(x.name, newName); });
           // The positions are rebuilt before the lookup because the erase may have shifted them.
           // The second reindex files the entry under newName's folded key.
           reindex(*s);
           findEntry(*s, oldName)->name = newName;
           reindex(*s);
           return 0L;
         }) == 0;
}

void MemIniFile::UpdateFile()
{
  std::lock_guard guard(mutex_);
  std::string error;
  // On failure the journal is kept, so a later UpdateFile tries the same changes again.
  if (!commitLocked(&error)) throw IniFileError(error);
}

} // namespace vlm
