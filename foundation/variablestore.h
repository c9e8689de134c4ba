// VariableStore: one value whose kind is given by a type code: nothing, a string, an integer,
// or a compound kind (an array of values, or an ordered set of strings). Used as a string
// accumulator whose text can be read whatever the kind.
#pragma once

#include "foundation/pointerarraymanager.h"
#include "foundation/strstorew.h"

#include <cstdint>
#include <set>

class StrStoreExW;

class VariableStore {
public:
  // Type codes; codes above 'd' are the compound kinds, which own a payload.
  enum : unsigned char {
    kNone = 0,
    kString = 1,
    kInteger = 2,
    kArray = 'e',
    kSetCase = 'f',    // strings ordered case-sensitively
    kSetNoCase = 'g',  // strings ordered case-insensitively
  };

  // Payload of kArray. Deleting it deletes both arrays and their elements.
  struct ArrayData {
    ArrayData();
    ~ArrayData();
    ArrayData(const ArrayData &) = delete;
    ArrayData &operator=(const ArrayData &) = delete;
    PointerArrayManagerT<VariableStore> *values;          // owning, created empty
    PointerArrayManagerT<StrStoreExW> *names = nullptr;   // owning when present
    std::int32_t value = 0;
  };

  // Order of a string set: the texts compared case-sensitively or case-insensitively.
  struct StringSetOrder {
    bool noCase;
    bool operator()(const StrStoreW *a, const StrStoreW *b) const
    {
      return noCase ? StrStoreW::StrStoreW_Ptr_Less_NoCase()(a, b) : StrStoreW::StrStoreW_Ptr_Less_Case()(a, b);
    }
  };
  // Payload of kSetCase and kSetNoCase: owns its strings; equal texts are stored once.
  using StringSet = std::set<StrStoreW *, StringSetOrder>;

  VariableStore() = default;
  VariableStore(const VariableStore &) = delete;
  VariableStore &operator=(const VariableStore &) = delete;
  ~VariableStore();

  unsigned char getType() const { return type; }
  // Frees a compound payload, stores code and creates the payload of a compound code. When the
  // new payload cannot be made the value keeps its old type and payload.
  void setType(unsigned char code);
  // Deletes the payload of kArray, kSetCase or kSetNoCase.
  void freeData();

  // The integer of kInteger (the data word; setting it does not change the type).
  std::int32_t getInteger() const { return integer; }
  void setInteger(std::int32_t value) { integer = value; }
  // The payloads; null unless the value is of that kind.
  ArrayData *getArray() const { return type == kArray ? static_cast<ArrayData *>(payload) : nullptr; }
  StringSet *getStringSet() const
  {
    return (type == kSetCase || type == kSetNoCase) ? static_cast<StringSet *>(payload) : nullptr;
  }

  // Makes the value an empty string to be appended to, unless it already is one; returns it.
  StrStoreW &asString();
  // The value as text: the string of kString, the decimal integer of kInteger, empty otherwise.
  StrStoreW &getText();
  // The text object; null until asString or getText made it.
  const StrStoreW *text() const { return text_; }

private:
  StrStoreW &ensureText();

  StrStoreW *text_ = nullptr;  // owned
  unsigned char type = kNone;
  std::int32_t integer = 0;
  void *payload = nullptr;     // owned: ArrayData or StringSet by type
};
