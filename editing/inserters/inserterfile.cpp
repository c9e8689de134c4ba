// The inserter file reader: attributes of "tag" elements to ticlass fields, defaults, escapes.
#include "editing/inserters/inserterfile.h"

#include "foundation/errorstorew.h"
#include "foundation/xml/zrnodeclassw.h"

#include <climits>
#include <string>
#include <vector>
#include <string_view>

namespace {

constexpr std::u16string_view kRootName = u"vlmtaginserterconfiguration";

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Leading blanks and one sign allowed; reading stops at the first non-digit; no digits gives 0.
// Values beyond the 32-bit range saturate.
int32_t readDecimal(const StrStoreW& text)
{
  const char16_t* p = text.getBuffer();
  const char16_t* end = p + text.getLength();
  while (p < end && isBlank(*p))
    ++p;
  bool negative = false;
  if (p < end && (*p == u'-' || *p == u'+'))
    negative = *p++ == u'-';
  int64_t value = 0;
  // Digits are added only while value is at most INT32_MAX, so the 64-bit value stays far from
  // overflow; for example, "-99999999999" stops at 9999999999 and then clamps to INT32_MIN.
  for (; p < end && *p >= u'0' && *p <= u'9'; ++p)
    if (value <= INT32_MAX)
      value = value * 10 + (*p - u'0');
  if (negative)
    value = -value;
  if (value > INT32_MAX)
    return INT32_MAX;
  if (value < INT32_MIN)
    return INT32_MIN;
  return static_cast<int32_t>(value);
}

const StrStoreW* attributeValue(const ZRNodeAttributeStoreW& a)
{
  // An attribute without a value yields null and the reader skips it; otherwise value is taken
  // before valueEx.
  if (a.hasNoValue)
    return nullptr;
  if (a.value)
    return a.value;
  return a.valueEx;
}

void removeChars(StrStoreW& text, std::u16string_view chars)
{
  std::u16string kept;
  for (char16_t c : text.view())
    if (chars.find(c) == std::u16string_view::npos)
      kept.push_back(c);
  text.setStringAndStringLength(kept.data(), static_cast<int>(kept.size()));
}

bool submenuTooDeep(const ticlass& item)
{
  // The path is split with a cap one level above the maximum, and a result with more pieces than
  // kInserterMaxSubmenuDepth counts as too deep.
  const size_t limit = static_cast<size_t>(kInserterMaxSubmenuDepth);
  return SplitInserterSubmenuPath(item.submenu->view(), item.flags, limit + 1).size() > limit;
}

// Names the first few lines only: a damaged file may hold thousands.
std::u16string deepSubmenuNotice(const std::vector<int>& lines)
{
  constexpr size_t kNamed = 5;
  std::u16string text = lines.size() == 1 ? u"the submenu path on line " : u"the submenu paths on lines ";
  for (size_t i = 0; i < lines.size() && i < kNamed; ++i) {
    if (i > 0)
      text += u", ";
    // std::to_string yields ASCII digits, which are widened one unit at a time.
    for (char c : std::to_string(lines[i]))
      text += static_cast<char16_t>(c);
  }
  if (lines.size() > kNamed) {
    text += u" and ";
    for (char c : std::to_string(lines.size() - kNamed))
      text += static_cast<char16_t>(c);
    text += u" more";
  }
  text += lines.size() == 1 ? u" nests" : u" nest";
  text += u" deeper than ";
  for (char c : std::to_string(kInserterMaxSubmenuDepth))
    text += static_cast<char16_t>(c);
  text += u" levels; the deeper parts were left out and the items put in the deepest menu";
  return text;
}

} // namespace

InserterItemsPtr MakeInserterItemList()
{
  InserterItemsPtr list(new InserterItemList, InserterItemListDeleter{[](InserterItemList* p) { delete p; }});
  // The list is made to own its entries, because ReadInserterItem hands each new item over with
  // addPointer.
  list->setOwnsItems(true);
  return list;
}

int LoadInserterConfigFile(InserterItemsPtr& items, const char16_t* path, ErrorStoreW* errors)
{
  // The error store is reset first, so a caller sees only this load's messages.
  if (errors)
    *errors = ErrorStoreW();
  ZRNodeClassW top;
  // A null path is read as an empty path; when loading fails, the tree's own errors are copied out
  // and -2 is returned with items untouched.
  if (top.loadNodeTreeFromFile(path ? path : u"", ZRN_FROM_START | ZRN_AS_CHILDREN) < 0) {
    if (errors && top.errors && top.errors->hasError())
      *errors = *top.errors;
    return -2;
  }
  // A null pointer gets a new owning list; an existing list is reused and emptied by
  // ReadInserterConfigTree.
  if (!items)
    items = MakeInserterItemList();
  return ReadInserterConfigTree(*items, top, errors);
}

int ReadInserterConfigTree(InserterItemList& items, const ZRNodeClassW& topLevel, ErrorStoreW* errors)
{
  // The list is emptied before the root is sought, so a file without the root element leaves it
  // empty and returns -3.
  items.deleteAll();
  const ZRNodeClassW* root = nullptr;
  // Only the first top-level element with the root name is used; any later one is ignored.
  for (int i = 0; i < topLevel.childCount() && !root; ++i) {
    const ZRNodeClassW* node = topLevel.childAt(i);
    if (node && node->isElement && node->elementName() && node->elementName()->view() == kRootName)
      root = node;
  }
  if (!root) {
    if (errors)
      errors->addError(kInserterNoRootError, u"can't find \"vlmtaginserterconfiguration\" tag");
    return -3;
  }
  std::vector<int> deepLines;
  for (int i = 0; i < root->childCount(); ++i) {
    const ZRNodeClassW* node = root->childAt(i);
    if (node && node->isElement && node->elementName() && node->elementName()->view() == u"tag") {
      ReadInserterItem(items, *node);
      // ReadInserterItem appends exactly one item, so the last entry is the one just read, checked
      // against its tag's line.
      const ticlass* item = items.getPointer(items.getCount() - 1);
      if (item && item->submenu && submenuTooDeep(*item))
        deepLines.push_back(node->line);
    }
  }
  if (!deepLines.empty() && errors)
    errors->addError(kInserterDeepSubmenuNotice, deepSubmenuNotice(deepLines).c_str());
  // Deep submenu paths give only a notice; the result is still 0.
  return 0;
}

void ReadInserterItem(InserterItemList& items, const ZRNodeClassW& tag)
{
  auto item = std::make_unique<ticlass>();
  bool hasMenu = false;
  bool hasImage = false;
  int32_t image = 0;
  // Reading starts at attribute index 1, so attribute 0 is never read as a field; unknown names
  // are ignored, and a repeated name keeps its last value.
  for (int i = 1; i < tag.attributeCount(); ++i) {
    const ZRNodeAttributeStoreW* a = tag.attributeAt(i);
    const StrStoreW* raw = a ? attributeValue(*a) : nullptr;
    if (!raw)
      continue;
    StrStoreW value(*raw);
    // Character references are decoded only when the value holds an ampersand.
    if (value.containsChar(u'&'))
      value.decodeCharacterReferences(0);
    const std::u16string_view name = a->name.view();
    if (name == u"menu") {
      item->menu = value;
      hasMenu = true;
    } else if (name == u"submenu") {
      item->submenu = std::make_unique<StrStoreW>(value);
    } else if (name == u"caption") {
      item->caption = value;
    } else if (name == u"hint") {
      item->hint = value;
    } else if (name == u"inserttext") {
      item->inserttext = value;
    } else if (name == u"prependeachline" || name == u"appendeachline") {
      if (!item->extra)
        item->extra = std::make_unique<tiextraclass>();
      (name == u"prependeachline" ? item->extra->prependeachline : item->extra->appendeachline) = value;
    } else if (name == u"shiftprependtext") {
      // An empty shiftprependtext resets the field to null instead of storing an empty string.
      if (value.isEmpty())
        item->shiftprependtext.reset();
      else
        item->shiftprependtext = std::make_unique<StrStoreW>(value);
    } else if (name == u"flags") {
      item->flags = readDecimal(value);
      // The read-time no-upper-case bit in the file also sets kInserterNoUpperCase.
      if (item->flags & kInserterReadNoUpperCase)
        item->flags |= kInserterNoUpperCase;
    } else if (name == u"command") {
      item->command = readDecimal(value);
    } else if (name == u"image") {
      image = readDecimal(value);
      hasImage = true;
    }
  }
  // An explicit image wins even when it is 0; without one, only the reload command gets the
  // file-reload image.
  if (hasImage)
    item->image = image;
  else if (item->command == kInserterCommandReload)
    item->image = kInserterImageFileReload;
  if (!hasMenu)
    item->menu.setString(u"[no menu]");
  // Defaults run after every attribute has been read, so escapes and the derived caption see the
  // final texts.
  ApplyInserterItemDefaults(*item);
  items.addPointer(item.release());
}

void ApplyInserterItemDefaults(ticlass& item)
{
  // Absent texts are already empty; an absent menu was named by the reader.
  if (item.inserttext.containsChar(u'\\'))
    ExpandInserterEscapes(item, item.inserttext);
  if (item.extra) {
    if (item.extra->appendeachline.containsChar(u'\\'))
      ExpandInserterEscapes(item, item.extra->appendeachline);
    if (item.extra->prependeachline.containsChar(u'\\'))
      ExpandInserterEscapes(item, item.extra->prependeachline);
  }
  // A separator's caption is forced to "-" whatever was given, and it gets no derived hint.
  const bool separator = item.flags & kInserterSeparator;
  if (separator) {
    item.caption.setString(u"-");
  } else if (item.caption.isEmpty()) {
    // The derived caption is taken after escapes are expanded, so an inserttext of "<b>\t" becomes
    // a real TAB and then the caption "<b>".
    item.caption = item.inserttext;
    removeChars(item.caption, u"\t\r\b");
  }
  if (item.hint.isEmpty() && !separator) {
    // A missing hint copies the caption without any "|" characters.
    item.hint = item.caption;
    removeChars(item.hint, u"|");
  }
}

void ExpandInserterEscapes(ticlass&, StrStoreW& text)
{
  std::u16string out;
  const std::u16string_view in = text.view();
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // A backslash that ends the text is kept as it is.
    if (in[i] != u'\\' || i + 1 == in.size()) {
      out.push_back(in[i]);
      continue;
    }
    switch (in[i + 1]) {
    case u'\\': out.push_back(u'\\'); break;
    case u'b': out.push_back(u'\b'); break;
    case u'r': out.push_back(u'\r'); break;
    case u't': out.push_back(u'\t'); break;
    default:
      // An unknown escape keeps both characters, so "\n" stays the two characters backslash and n.
      out.push_back(u'\\');
      out.push_back(in[i + 1]);
    }
    // The escaped character is consumed, so "\\t" gives a backslash followed by t, not a TAB.
    ++i;
  }
  text.setStringAndStringLength(out.data(), static_cast<int>(out.size()));
}
