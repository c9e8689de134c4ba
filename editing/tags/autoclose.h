// The auto-close element list: the elements whose end tag is typed after the caret when their
// start tag's ">" is typed (option Auto-type end tags). Built once per run by the main form and
// kept in the run state.
#pragma once

#include "foundation/pointerarraymanager.h"
#include "foundation/strstorew.h"

#include <cstddef>
#include <memory>

class etcclass {
public:
  explicit etcclass(const char16_t *elementName) : name(elementName) {}
  StrStoreW name;

  // Through the foundation's allocation (and its test hook): null, never an exception, when the
  // memory is not there, so the caller can name the failure.
  static void *operator new(std::size_t bytes) noexcept;
  static void operator delete(void *block) noexcept;
};

using AutoCloseElementList = PointerArrayManagerT<etcclass>;

// Empties the list and appends the element names in their fixed order. flags: unused, 0.
void BuildAutoCloseElementList(AutoCloseElementList *list, unsigned flags);
// Appends one entry; EOutOfMemoryError "2012062500" when it cannot be allocated.
void AddAutoCloseElement(AutoCloseElementList *list, const char16_t *name);
// The first entry equal to name without case; null for a null list or name. flags: unused.
etcclass *IsAutoCloseElement(const AutoCloseElementList *list, const char16_t *name, unsigned flags);
// An empty list that owns its entries (the run state's autoCloseElements).
std::shared_ptr<AutoCloseElementList> MakeAutoCloseElementList();
