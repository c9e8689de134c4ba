// The persisted string list: adding with its flag rules, the entry format, load and save.
#include "foundation/settings/stringarraystorew.h"

#include "foundation/settings/zrregistryexw.h"
#include "platform/base/charclass.h"
#include "platform/base/settings/utf8text.h"

#include <string>

namespace {

constexpr flags_t kRemoveEqual = 0x002;
constexpr flags_t kCaseSensitive = 0x004;
constexpr flags_t kCompareBeforeParen = 0x008;
constexpr flags_t kTakeOverText = 0x010;
constexpr flags_t kAppend = 0x020;
constexpr flags_t kNoCut = 0x040;
constexpr flags_t kRefuseDuplicate = 0x080;
constexpr flags_t kEmptyRefusedIsTrue = 0x100;
constexpr flags_t kAcceptEmpty = 0x200;
constexpr flags_t kTrim = 0x400;

bool equalTexts(std::u16string_view a, std::u16string_view b, bool caseSensitive)
{
  return caseSensitive ? a == b : vlm::equalsNoCase(a, b);
}

std::u16string decimalText(long long v) { return vlm::fromUtf8(std::to_string(v)); }

std::u16string valueName(unsigned i) { return u"String" + decimalText(i); }

// A decimal integer as the C library reads one: blanks, a sign, at least one digit.
bool readInteger(std::u16string_view s, size_t& pos, int& value)
{
  while (pos < s.size() && isSpaceChar(s[pos])) ++pos;
  bool negative = false;
  // Only the sign character is consumed here; a lone sign with no digits still fails at the digit
  // check below.
  if (pos < s.size() && (s[pos] == u'-' || s[pos] == u'+')) negative = s[pos++] == u'-';
  const size_t digits = pos;
  long long v = 0;
  while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9') {
    v = v * 10 + (s[pos++] - u'0');
    // The limit is 2147483648 rather than 2147483647 so that "-2147483648" still reads; stopping
    // there also keeps v far from long long overflow on long digit runs.
    if (v > 2147483648LL) return false;
  }
  if (pos == digits) return false;
  v = negative ? -v : v;
  // A positive 2147483648 passes the loop check and is refused only here, after the sign is
  // applied.
  if (v > 2147483647LL) return false;
  value = static_cast<int>(v);
  return true;
}

bool allMinusOne(const IntStoreW& numbers)
{
  for (unsigned i = 0; i < numbers.getCount(); ++i)
    if (numbers[static_cast<int>(i)] != -1) return false;
  return true;
}

} // namespace

// numbers is copied deeply, so the copy and the original each delete their own list.
StringArrayStoreObject::StringArrayStoreObject(const StringArrayStoreObject& other)
    : text(other.text, 1), numbers(other.numbers ? new IntStoreW(*other.numbers) : nullptr)
{
}

StringArrayStoreObject::~StringArrayStoreObject()
{
  delete numbers;
}

bool StringArrayStoreObject::parseEntryText(ZRRegistryExW* store, const char16_t* value, bool portable)
{
  // Integers from an earlier parse are dropped first, so a value without the "::" prefix leaves
  // the entry with none.
  delete numbers;
  numbers = nullptr;
  const std::u16string_view v = value ? std::u16string_view(value) : std::u16string_view();
  auto setText = [&](std::u16string_view t) {
    text.setStringAndStringLength(t.data(), static_cast<int>(t.size()));
    if (portable && store) store->ExpandPortablePath(text);
  };
  if (!v.starts_with(u"::")) {
    setText(v);
    return true;
  }
  size_t pos = 2;
  int n = 0;
  // Worked: "::2,1200,5::a.txt" reads n = 2, then 1200 up to pos 8 and 5 up to pos 10, finds "::"
  // there and leaves pos at 12, so the text is "a.txt". A count below 1 or no comma after it fails
  // before any list is allocated.
  bool ok = readInteger(v, pos, n) && n >= 1 && pos < v.size() && v[pos] == u',';
  if (ok) {
    ++pos;
    numbers = new IntStoreW();
    for (int i = 0; ok && i < n; ++i) {
      int number = 0;
      const bool last = i == n - 1;
      ok = readInteger(v, pos, number);
      if (ok && !last) ok = pos < v.size() && v[pos] == u',';
      if (ok && last) ok = v.substr(pos, 2) == u"::";
      if (ok) {
        numbers->add(number);
        pos += last ? 2 : 1;
      }
    }
  }
  if (ok) {
    setText(v.substr(pos));
    return true;
  }
  // For "::2,7,8x" the 7 stays in numbers, and the last "::" is the leading one, so the text
  // becomes "2,7,8x".
  const size_t lastMark = v.rfind(u"::");
  setText(lastMark == std::u16string_view::npos ? v : v.substr(lastMark + 2));
  return false;
}

StringArrayStoreW::StringArrayStoreW(int maxCount) : maxCount(maxCount)
{
  setOwnsItems(true);
}

int StringArrayStoreW::deleteFrom(unsigned index)
{
  // Failures inside come back tagged "20120817122: ".
  return deletePointersFrom(index);
}

int StringArrayStoreW::findString(const char16_t* text, flags_t flags) const
{
  const bool wantIndex = flags & 0x4;
  if (!text) return wantIndex ? -1 : 0;
  const std::u16string_view t(text);
  const bool caseSensitive = flags & 0x1;
  for (unsigned i = 0; i < getCount(); ++i) {
    const std::u16string_view entry = getPointer(i)->text.view();
    bool match = false;
    // With 0x2 an entry matches when it occurs inside text, not the other way round, so an empty
    // entry matches any text.
    if (flags & 0x2) {
      if (caseSensitive) {
        match = t.find(entry) != std::u16string_view::npos;
      } else {
        const std::u16string lowered = vlm::lowerCaseKey(t);
        match = lowered.find(vlm::lowerCaseKey(entry)) != std::u16string::npos;
      }
    } else {
      match = equalTexts(entry, t, caseSensitive);
    }
    if (match) return wantIndex ? static_cast<int>(i) : 1;
  }
  return wantIndex ? -1 : 0;
}

bool StringArrayStoreW::removeEqualEntries(StringArrayStoreObject* added, flags_t flags, int* outIndex)
{
  const bool caseSensitive = flags & kCaseSensitive;
  auto prefixLength = [&] {
    // Without 0x008, or when the new text has no "(" or starts with one, npos makes the whole
    // texts compare.
    if (!(flags & kCompareBeforeParen)) return std::u16string_view::npos;
    const size_t k = added->text.view().find(u'(');
    return k == std::u16string_view::npos || k == 0 ? std::u16string_view::npos : k;
  };
  // Worked: for "a.txt (1200)" the "(" is at 6, so an entry "a.txt (65001)" counts as equal on
  // "a.txt ".
  size_t k = prefixLength();
  // i advances only when nothing is removed, because removing entry i shifts the next one into
  // that slot.
  for (unsigned i = 0; i < getCount();) {
    StringArrayStoreObject* entry = getPointer(i);
    if (entry == added) {
      ++i;
      continue;
    }
    const std::u16string_view a = added->text.view(), e = entry->text.view();
    const bool equal = k == std::u16string_view::npos
                           ? equalTexts(e, a, caseSensitive)
                           : e.size() >= k && equalTexts(e.substr(0, k), a.substr(0, k), caseSensitive);
    if (!equal) {
      ++i;
      continue;
    }
    if (flags & kTakeOverText) {
      added->text.setString(entry->text);
      // The taken-over text can place its "(" elsewhere, so the compared prefix is recomputed
      // before the next entry.
      k = prefixLength();
    }
    if (!removePointerAt(i)) return false;
  }
  // Removals before the new entry shift it, so its index is looked up again rather than kept from
  // insertion.
  if (outIndex) *outIndex = findPointer(added);
  return true;
}

bool StringArrayStoreW::addStringEx2(const void* text, int ptrtype, int* outIndex, flags_t flags)
{
  if (outIndex) *outIndex = -1;
  if (ptrtype != kWideText && ptrtype != kStrStore) throw Exception(u"StringArrayStoreW::addStringEx2(): bad ptrtype");
  if (!text) return false;
  const char16_t* wide = ptrtype == kWideText ? static_cast<const char16_t*>(text)
                                              : static_cast<const StrStoreW*>(text)->getBuffer();
  // An empty text is refused unless 0x200 is set; 0x100 only decides whether that refusal reports
  // success.
  if (!*wide && !(flags & kAcceptEmpty)) return (flags & kEmptyRefusedIsTrue) != 0;
  // The duplicate test asks findString for a 1/0 answer, case-sensitive only with 0x004.
  if ((flags & kRefuseDuplicate) && findString(wide, (flags & kCaseSensitive) ? 1 : 0)) return false;

  auto* entry = new StringArrayStoreObject(wide);
  if (flags & kTrim) entry->text.trim();
  int index = 0;
  // Until insertion succeeds the entry is in no list, so it is deleted here before the exception
  // goes on.
  try {
    index = (flags & kAppend) ? addPointer(entry) : insertPointerAt(entry, 0);
  } catch (...) {
    delete entry;
    throw;
  }
  if (outIndex) *outIndex = index;
  if ((flags & kRemoveEqual) && !removeEqualEntries(entry, flags, outIndex)) return false;
  // Worked: with maxCount 10 and ten entries, an appended entry lands at index 10 and is deleted
  // at once; inserted at the front, the former last entry is dropped instead.
  if (!(flags & kNoCut) && maxCount >= 0) {
    if (deleteFrom(static_cast<unsigned>(maxCount)) < 0) return false;
    if (outIndex && *outIndex >= maxCount) *outIndex = -1; // the new entry was cut off again
  }
  return true;
}

int StringArrayStoreW::getNumber(unsigned i, unsigned j) const
{
  const StringArrayStoreObject* entry = i < getCount() ? getPointer(i) : nullptr;
  // A -1 for a missing entry or integer cannot be told apart from a stored -1.
  if (!entry || !entry->numbers || j >= entry->numbers->getCount()) return -1;
  return (*entry->numbers)[static_cast<int>(j)];
}

void StringArrayStoreW::setNumber(unsigned i, unsigned j, int value)
{
  StringArrayStoreObject* entry = i < getCount() ? getPointer(i) : nullptr;
  if (!entry) return;
  if (!entry->numbers) entry->numbers = new IntStoreW();
  entry->numbers->setCount(j + 1, -1);
  (*entry->numbers)[static_cast<int>(j)] = value;
}

void StringArrayStoreW::addSplitString(const char16_t* text, char16_t separator, flags_t flags)
{
  if (!text) return;
  const std::u16string_view t(text);
  size_t pos = 0;
  for (;;) {
    // With 0x2 a run of separators before each piece is skipped, so "a;;b" gives "a" and "b";
    // without it the empty middle piece is added too, unless 0x1 leaves it out.
    if (flags & 0x2)
      while (pos < t.size() && t[pos] == separator) ++pos;
    const size_t end = t.find(separator, pos);
    const std::u16string piece(t.substr(pos, end == std::u16string_view::npos ? std::u16string_view::npos : end - pos));
    // 0x260 appends in order, accepts empty pieces and never cuts the list to maxCount.
    if (!(flags & 0x1) || !piece.empty()) addStringEx2(piece.c_str(), kWideText, nullptr, 0x260);
    if (end == std::u16string_view::npos) break;
    pos = end + 1;
  }
}

void StringArrayStoreW::toStrings(std::vector<std::u16string>& strings, flags_t flags) const
{
  if (flags & 0x1) strings.clear();
  for (unsigned i = 0; i < getCount(); ++i) strings.push_back(getPointer(i)->text.toU16String());
}

bool StringArrayStoreW::operator==(const StringArrayStoreW& other) const
{
  if (this == &other) return true;
  if (getCount() != other.getCount()) return false;
  for (unsigned i = 0; i < getCount(); ++i) {
    const StringArrayStoreObject* a = getPointer(i);
    const StringArrayStoreObject* b = other.getPointer(i);
    if (a->text.view() != b->text.view()) return false;
    // A null list and an empty list count as the same, so only integers actually present are
    // compared.
    const bool aEmpty = !a->numbers || a->numbers->getCount() == 0;
    const bool bEmpty = !b->numbers || b->numbers->getCount() == 0;
    if (aEmpty != bEmpty) return false;
    if (!aEmpty && !(*a->numbers == *b->numbers)) return false;
  }
  return true;
}

bool StringArrayStoreW::formatEntryText(ZRRegistryExW* store, StrStoreW& out, unsigned index, bool portable)
{
  out.setString(u"");
  StringArrayStoreObject* entry = index < getCount() ? getPointer(index) : nullptr;
  if (!entry) return false;
  if (entry->numbers && entry->numbers->getCount() > 0) {
    // A list of only -1 is what setNumber fills gaps with and getNumber reports for missing
    // values, so dropping it loses nothing and the entry is stored as plain text.
    if (allMinusOne(*entry->numbers)) {
      delete entry->numbers;
      entry->numbers = nullptr;
    } else {
      // Worked: integers 1200 and 5 with text "a.txt" give "::2,1200,5::a.txt", the form
      // parseEntryText reads back.
      out.append(u"::");
      out.append(decimalText(entry->numbers->getCount()));
      for (unsigned i = 0; i < entry->numbers->getCount(); ++i) {
        out.appendChar(u',');
        out.append(decimalText((*entry->numbers)[static_cast<int>(i)]));
      }
      out.append(u"::");
    }
  }
  if (portable && store) store->MakePortablePath(out, entry->text.getBuffer(), 0x1);
  else out.append(entry->text);
  return true;
}

bool StringArrayStoreW::loadFromRegistry(ZRRegistryExW* store, vlm::HKEY root, const std::u16string& keyPath,
                                         int count, flags_t flags)
{
  if (!store) return false;
  // A memory-only list reports success and keeps its current entries.
  if (memoryOnly_) return true;
  store->Reset(true);
  store->SetRootKey(root);
  const bool opened = store->OpenKey(keyPath, true);
  // The list is emptied even when the key did not open, so a failed load leaves it empty.
  deleteAll();
  bool countFromStore = false;
  if (count == -1) {
    count = maxCount >= 0 ? maxCount : 0;
  } else if (count == -2) {
    count = 0;
    store->ReadInteger(u"NumberOfStrings", count, ZRRegistryExW::kWriteBackMissing);
    countFromStore = true;
  }
  // A damaged count must not drive millions of reads.
  if (count < 0) count = 0;
  if (count > kMaxLoadedEntries) count = kMaxLoadedEntries;
  store->ReadInteger(u"Version", Version, ZRRegistryExW::kWriteBackMissing);
  store->ReadInteger(u"FormatVersion", FormatVersion, ZRRegistryExW::kWriteBackMissing);
  bool readsOk = true;
  if (opened) {
    for (int i = 0; i < count; ++i) {
      StrStoreW value;
      // The read stands before && so it runs even after an earlier failure; readsOk only gathers
      // the results.
      readsOk = store->ReadString(valueName(static_cast<unsigned>(i)), value, 0) && readsOk;
      // Worked: with String0 and String2 set and String1 empty, the list ends with two entries at
      // 0 and 1.
      if (value.isEmpty()) continue; // a gap: later entries are still read
      auto* entry = new StringArrayStoreObject();
      // A malformed value still gives an entry, with the fallback text parseEntryText chose.
      entry->parseEntryText(store, value.getBuffer(), flags & 0x1);
      addPointer(entry);
    }
  }
  store->CloseKeyAndFlush();
  // A count taken from "NumberOfStrings" is kept whole; otherwise the list is cut to maxCount.
  if (maxCount >= 0 && !countFromStore && deleteFrom(static_cast<unsigned>(maxCount)) < 0) return false;
  return opened && readsOk;
}

bool StringArrayStoreW::saveToRegistry(ZRRegistryExW* store, vlm::HKEY root, const std::u16string& keyPath,
                                       int count, flags_t flags)
{
  if (!store) return false;
  if (memoryOnly_) return true;
  store->Reset(false);
  store->SetRootKey(root);
  const bool opened = store->OpenKey(keyPath, true);
  bool ok = true;
  if (count == -1) {
    count = maxCount >= 0 ? maxCount : 0;
  } else if (count == -2) {
    count = static_cast<int>(getCount());
    ok = store->WriteInteger(u"NumberOfStrings", count);
  }
  store->WriteInteger(u"Version", Version);
  // FormatVersion is always written as 1, whatever the member holds; neither version write affects
  // the returned result.
  store->WriteInteger(u"FormatVersion", 1);
  if (opened) {
    for (int i = 0; i < count; ++i) {
      const unsigned index = static_cast<unsigned>(i);
      if (index < getCount()) {
        StrStoreW text;
        // Formatting can drop an all -1 integer list from the entry itself, so saving changes the
        // list in memory too.
        formatEntryText(store, text, index, flags & 0x1);
        ok = store->WriteString(valueName(index), text, 0) && ok;
      } else {
        // Worked: maxCount 10 with 7 entries and count -1 writes String0 to String6 and deletes
        // String7 to String9, so stale values from a longer list do not reload.
        ok = store->DeleteValue(valueName(index)) && ok; // a slot the list no longer fills
      }
    }
  }
  // With 0x2 the key is left open and unflushed, so the result does not include closing and
  // flushing.
  if (!(flags & 0x2)) ok = store->CloseKeyAndFlush() && ok;
  return opened && ok;
}
