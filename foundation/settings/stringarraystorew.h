// StringArrayStoreW: an ordered list of strings, each optionally carrying integers, kept in one
// settings key as numbered values ("String0", "String1", ...) with "Version", "FormatVersion" and
// optionally "NumberOfStrings". An entry with integers is stored as "::" n "," a1 "," ... an "::"
// text, so the recent-files list keeps each file's code page beside its path.
#pragma once

#include <string>
#include <vector>

#include "foundation/strstorew.h"
#include "foundation/intstorew.h"
#include "foundation/pointerarraymanager.h"
#include "platform/base/settings/registrytypes.h"

class ZRRegistryExW;

class StringArrayStoreObject {
public:
  StringArrayStoreObject() = default;
  explicit StringArrayStoreObject(const char16_t* text) : text(text) {}
  StringArrayStoreObject(const StringArrayStoreObject& other);
  StringArrayStoreObject& operator=(const StringArrayStoreObject&) = delete;
  ~StringArrayStoreObject();

  // Reads a stored value into this entry (numbers and text); with portable the text is a path
  // whose placeholders the store expands. False when the value breaks the entry format: the text
  // is then what follows the value's last "::" (or the whole value) and the numbers read stay.
  bool parseEntryText(ZRRegistryExW* store, const char16_t* value, bool portable);

  StrStoreW text;
  IntStoreW* numbers = nullptr; // owned; null when the entry carries no integers
};

class StringArrayStoreW : public PointerArrayManagerT<StringArrayStoreObject> {
public:
  // maxCount: the most entries the list keeps, -1 for no limit.
  explicit StringArrayStoreW(int maxCount = -1);

  // Kinds of text for addStringEx2.
  static constexpr int kWideText = 1;  // const char16_t*
  static constexpr int kStrStore = 2;  // const StrStoreW*

  // Adds one entry (flags below); outIndex (optional) gets its index, -1 when nothing was added.
  //  0x002 remove every other entry equal to the new one   0x004 comparisons are case-sensitive
  //  0x008 with 0x002 compare only the part before "("      0x010 the new entry takes the text of
  //  each entry it replaces   0x020 append (else insert at the front)   0x040 do not cut to
  //  maxCount   0x080 refuse a text already present   0x100 an empty text refused gives true
  //  0x200 accept an empty text   0x400 trim the new text. 0x001 has no effect here.
  bool addStringEx2(const void* text, int ptrtype, int* outIndex, flags_t flags);
  // Deletes the entries from index to the end; the number deleted (0 when index is beyond the
  // end, -1 when refused).
  int deleteFrom(unsigned index);
  // 0x1 case-sensitive; 0x2 an entry whose text occurs anywhere in text; 0x4 the index (-1 when
  // none) instead of 1 or 0.
  int findString(const char16_t* text, flags_t flags) const;
  int findStrStore(const StrStoreW& text, flags_t flags) const { return findString(text.getBuffer(), flags); }
  // Integer j of entry i, -1 when either is missing.
  int getNumber(unsigned i, unsigned j) const;
  // Entry i must exist; its integers are grown to j + 1 with -1.
  void setNumber(unsigned i, unsigned j, int value);
  // Appends every piece of text between separators (flags 0x260); 0x2 skips a run of separators
  // before each piece, 0x1 leaves out empty pieces.
  void addSplitString(const char16_t* text, char16_t separator, flags_t flags);
  // Adds every entry's text to strings (cleared first with flags 0x1).
  void toStrings(std::vector<std::u16string>& strings, flags_t flags) const;
  bool operator==(const StringArrayStoreW& other) const;

  // The stored form of entry index; false (out empty) when there is no such entry. An all -1
  // number list is dropped from the entry.
  bool formatEntryText(ZRRegistryExW* store, StrStoreW& out, unsigned index, bool portable);

  // count: -1 maxCount (none when maxCount is -1), -2 the "NumberOfStrings" value. flags 0x1
  // keeps paths portable; save flags 0x2 leaves the key open and unflushed.
  bool loadFromRegistry(ZRRegistryExW* store, vlm::HKEY root, const std::u16string& keyPath, int count,
                        flags_t flags);
  bool saveToRegistry(ZRRegistryExW* store, vlm::HKEY root, const std::u16string& keyPath, int count,
                      flags_t flags);

  // A list that must never reach a settings store (passwords): load and save then do nothing.
  void setMemoryOnly(bool on) { memoryOnly_ = on; }
  bool isMemoryOnly() const { return memoryOnly_; }

  int Version = 0;
  unsigned FormatVersion = 1;
  int maxCount = -1;

  // A "NumberOfStrings" above this is taken as damage and capped.
  static constexpr int kMaxLoadedEntries = 10000;

private:
  bool removeEqualEntries(StringArrayStoreObject* added, flags_t flags, int* outIndex);
  bool memoryOnly_ = false;
};
