// StrStoreExW: the extended string's copies, attachments, line reading, quote-aware search and
// integer lists.
#include "foundation/text/strstoreexw.h"

#include "foundation/text/textconv.h"

#include <string>
#include <utility>

namespace {

template <typename T>
PointerArrayManagerT<T> *newOwningList()
{
  // The list owns its items, so deleting the list deletes every item in it.
  auto *list = new PointerArrayManagerT<T>();
  list->setOwnsItems(true);
  return list;
}

// Cloning helpers passed to PointerArrayManagerT::copyFrom, one per attachment type.
SpecificLocationW *cloneLocation(const SpecificLocationW *l) { return new SpecificLocationW(*l); }
StrStoreExW *cloneChild(const StrStoreExW *c) { return new StrStoreExW(*c, 1); }
StrStoreW *cloneSubString(const StrStoreW *s) { return new StrStoreW(*s, 1u); }

} // namespace

StrStoreExW::StrStoreExW() = default;

StrStoreExW::StrStoreExW(const StrStoreExW &other, flags_t flags)
  : StrStoreW(other, flags), firstValue(other.firstValue), secondValue(other.secondValue),
    readPosition(other.readPosition), thirdValue(other.thirdValue)
{
  try {
    if (other.numbers_) {
      // The numbers are copied by value into a new store, never shared.
      numbers_ = new IntStoreW();
      *numbers_ = *other.numbers_;
    }
    if (other.currentLocation_) currentLocation_ = cloneLocation(other.currentLocation_);
    if (other.children_) makeChildren().copyFrom(*other.children_, cloneChild, 0);
    if (other.subStrings_) makeSubStrings().copyFrom(*other.subStrings_, cloneSubString, 0);
    if (other.locations_)
      makeLocations().copyFrom(*other.locations_, cloneLocation, other.getLength() + 1);
  } catch (...) {
    freeAttachments(); // a throwing constructor runs no destructor of its own
    throw;
  }
}

StrStoreExW::~StrStoreExW() { freeAttachments(); }

void StrStoreExW::copyFrom(const StrStoreExW &other)
{
  if (&other == this) return;
  // The copy is made first, so a throw leaves this string untouched. After freeAttachments, the
  // swaps hand copy's attachments to this string and leave copy holding nulls.
  StrStoreExW copy(other);
  setString(copy);
  freeAttachments();
  firstValue = copy.firstValue;
  secondValue = copy.secondValue;
  readPosition = copy.readPosition;
  thirdValue = copy.thirdValue;
  std::swap(subStrings_, copy.subStrings_);
  std::swap(children_, copy.children_);
  std::swap(locations_, copy.locations_);
  std::swap(numbers_, copy.numbers_);
  std::swap(currentLocation_, copy.currentLocation_);
}

void StrStoreExW::freeAttachments()
{
  delete currentLocation_;
  delete previousLocation_;
  delete locations_;
  delete subStrings_;
  delete children_;
  delete numbers_;
  // Pointers are nulled, so a second call, such as the destructor after a failed copy, deletes
  // nothing twice.
  currentLocation_ = previousLocation_ = nullptr;
  locations_ = nullptr;
  subStrings_ = nullptr;
  children_ = nullptr;
  numbers_ = nullptr;
}

PointerArrayManagerT<StrStoreW> &StrStoreExW::makeSubStrings()
{
  if (!subStrings_) subStrings_ = newOwningList<StrStoreW>();
  return *subStrings_;
}

PointerArrayManagerT<StrStoreExW> &StrStoreExW::makeChildren()
{
  if (!children_) children_ = newOwningList<StrStoreExW>();
  return *children_;
}

PointerArrayManagerT<SpecificLocationW> &StrStoreExW::makeLocations()
{
  if (!locations_) locations_ = newOwningList<SpecificLocationW>();
  return *locations_;
}

IntStoreW &StrStoreExW::makeNumbers()
{
  if (!numbers_) numbers_ = new IntStoreW();
  return *numbers_;
}

void StrStoreExW::setCurrentLocation(SpecificLocationW *location)
{
  delete currentLocation_;
  currentLocation_ = location;
}

void StrStoreExW::invalidateLocations()
{
  delete previousLocation_;
  previousLocation_ = currentLocation_;
  currentLocation_ = nullptr;
  delete locations_;
  locations_ = nullptr;
}

void StrStoreExW::reset(flags_t flags)
{
  invalidateLocations();
  setString(nullptr);
  if (flags & 1) {
    // Flags 1 empties the containers but keeps them allocated.
    if (numbers_) *numbers_ = IntStoreW(); // count 0, buffer kept
    if (subStrings_) subStrings_->deleteAll();
    if (children_) children_->deleteAll();
  }
  firstValue = secondValue = thirdValue = 0;
  readPosition = 0;
}

// A negative read position reads from 0. CR LF counts as one break. Example: "ab\r\ncd" gives "ab"
// with position 4, then "cd" with position 6, then false. A text ending in a break yields no empty
// last line.
bool StrStoreExW::readLine(StrStoreW &line)
{
  line.setString(nullptr);
  const int length = static_cast<int>(getLength());
  if (length == 0 || readPosition >= length) return false;
  const char16_t *text = getBuffer();
  int end = readPosition < 0 ? 0 : readPosition;
  const int start = end;
  while (end < length && text[end] != u'\r' && text[end] != u'\n') ++end;
  try {
    line.setStringAndStringLength(text + start, end - start);
  } catch (const Exception &e) {
    std::u16string message = u"*** An exception occurred (20110411118). ";
    message += exceptionText(e);
    message += u". ***";
    throw Exception(message);
  }
  if (end < length && text[end] == u'\r' && end + 1 < length && text[end + 1] == u'\n') end += 2;
  else if (end < length) end += 1;
  readPosition = end;
  return true;
}

// readPosition ends just after the found target, so the next call continues from there. Example:
// a'x,y',b with target ',': the quote at 1 sets bit 1, the run closes at 5, and the result is 6
// with position 7. An unclosed run returns -1 with the bit still set.
int StrStoreExW::findCharOutsideQuotes(char16_t target, unsigned &state)
{
  const int length = static_cast<int>(getLength());
  const char16_t *text = getBuffer();
  int p = readPosition < 0 ? 0 : readPosition;
  for (;;) {
    if (state & 3) { // inside a quoted run: find its closing unit
      const char16_t quote = (state & 1) ? u'\'' : u'"';
      while (p < length && text[p] != quote) ++p;
      if (p >= length) {
        readPosition = p;
        return -1;
      }
      ++p;
      state &= ~3u;
    }
    while (p < length && text[p] != u'\'' && text[p] != u'"' && text[p] != target) ++p;
    if (p >= length) {
      readPosition = p;
      return -1;
    }
    const char16_t c = text[p++];
    readPosition = p;
    if (c == u'\'') state |= 1;
    else if (c == u'"') state |= 2;
    else return p - 1;
  }
}

// Example: "1,2,5,-3," gives 5 and -3 and returns 2. The version must be 1, each number needs a
// following ',', and no text may follow the last one.
int StrStoreExW::parseIntList(IntStoreW &numbers)
{
  numbers = IntStoreW();
  const char16_t *p = getBuffer();
  // Reads one integer followed by ','; false when there is none.
  auto next = [&p](long &value) {
    const char16_t *end = nullptr;
    value = parseInteger(p, &end);
    if (end == p || *end != u',') return false;
    p = end + 1;
    return true;
  };
  long version = 0, count = 0;
  if (!next(version) || version != 1 || !next(count) || count < 0) return -1;
  for (long i = 0; i < count; ++i) {
    long value = 0;
    if (!next(value)) return -1;
    numbers.add(static_cast<int>(value));
  }
  if (*p != 0 || numbers.getCount() != static_cast<unsigned>(count)) return -1;
  return static_cast<int>(count);
}

bool StrStoreExW::setIntList(const IntStoreW &numbers)
{
  // reset(1) also empties the numbers, sub-strings and children, and drops the locations.
  reset(1);
  // std::to_string gives only ASCII digits and '-', so widening each byte yields the same text as
  // UTF-16.
  std::string text = "1," + std::to_string(numbers.getCount()) + ",";
  for (unsigned i = 0; i < numbers.getCount(); ++i)
    text += std::to_string(numbers.getItems()[i]) + ",";
  const std::u16string units(text.begin(), text.end());
  setStringAndStringLength(units.data(), static_cast<int>(units.size()));
  return true;
}
