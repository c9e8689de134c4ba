// VariableStore: kinds, payloads and the text of a value.
#include "foundation/variablestore.h"

#include "foundation/text/strstoreexw.h"

namespace {
// Codes above 'd' (kArray, kSetCase, kSetNoCase) are the ones that own a payload.
bool isCompound(unsigned char code) { return code > 'd'; }

void deleteStringSet(VariableStore::StringSet *set)
{
  for (StrStoreW *s : *set) delete s;
  delete set;
}
} // namespace

VariableStore::ArrayData::ArrayData() : values(new PointerArrayManagerT<VariableStore>())
{
  // Deleting values then deletes its VariableStore elements too.
  values->setOwnsItems(true);
}

VariableStore::ArrayData::~ArrayData()
{
  delete values;
  delete names;
}

VariableStore::~VariableStore()
{
  delete text_;
  freeData();
}

void VariableStore::freeData()
{
  if (!payload) return;
  if (type == kArray)
    delete static_cast<ArrayData *>(payload);
  else if (type == kSetCase || type == kSetNoCase)
    deleteStringSet(static_cast<StringSet *>(payload));
  // Resetting the pointer makes a second call do nothing.
  payload = nullptr;
}

void VariableStore::setType(unsigned char code)
{
  // The new payload is made before the old one is freed, so if the allocation throws, the type and
  // payload stay as they were.
  void *fresh = nullptr;
  if (code == kArray)
    fresh = new ArrayData();
  else if (code == kSetCase || code == kSetNoCase)
    fresh = new StringSet(StringSetOrder{code == kSetNoCase});
  if (isCompound(type)) freeData();
  type = code;
  if (fresh) payload = fresh;
}

StrStoreW &VariableStore::ensureText()
{
  if (!text_) text_ = new StrStoreW();
  return *text_;
}

StrStoreW &VariableStore::asString()
{
  if (type == kString) return ensureText();
  StrStoreW &text = ensureText();
  // Frees any compound payload, then clears the leftover text.
  setType(kString);
  text.setString(nullptr);
  return text;
}

StrStoreW &VariableStore::getText()
{
  StrStoreW &text = ensureText();
  // Rebuilt from the current integer on each call.
  if (type == kInteger)
    text.setString(StrStoreW(integer));
  else if (type != kString)  // a string value is its own text and is never cleared by reading it
    text.setString(nullptr);
  return text;
}
