// Texts shown for an inserter item.
#include "editing/inserters/ticlass.h"

#include "foundation/exception.h"

// When the hint holds no '&', the hint itself is returned. Otherwise a copy with each '&' doubled
// is made on first call, and the same copy is returned afterwards.
const StrStoreW& ticlass::displayHint() const
{
  if (!hint.containsChar(u'&'))
    return hint;
  if (!displayHintCopy_) {
    displayHintCopy_ = std::make_unique<StrStoreW>(hint);
    displayHintCopy_->replaceAll(u"&", u"&&", true, 0);
  }
  return *displayHintCopy_;
}

const StrStoreW& ticlass::GetSubmenuStrStore() const
{
  if (!submenu)
    throw Exception(u"ticlass::GetSubmenuStrStore(): not available");
  return *submenu;
}

StrStoreW& GetInserterItemCaption(const ticlass& item, StrStoreW& buffer)
{
  // Example: the caption "Bold" with a Shift text shows as "• Bold".
  if (item.shiftprependtext && !item.shiftprependtext->isEmpty()) {
    buffer.setString(u"\u2022 ");
    buffer.append(item.caption);
  } else {
    buffer.setString(item.caption);
  }
  return buffer;
}

StrStoreW& GetInserterItemHint(const ticlass& item, StrStoreW& buffer)
{
  buffer.setString(item.displayHint());
  // Example: the hint "Bold" with the Shift text "<p>" gives `Bold (SHIFT prepends "<p>")`; an
  // empty hint gets no leading blank.
  if (item.shiftprependtext && !item.shiftprependtext->isEmpty()) {
    if (!buffer.isEmpty())
      buffer.appendChar(u' ');
    buffer.append(u"(SHIFT prepends \"");
    buffer.append(*item.shiftprependtext);
    buffer.append(u"\")");
  }
  return buffer;
}

std::vector<std::u16string_view> SplitInserterSubmenuPath(std::u16string_view path, int32_t itemFlags, size_t limit)
{
  // Example: "A->B" splits into A and B, but with 0x80 the separator is "-->>", so "A->B" stays
  // one part.
  const std::u16string_view separator = (itemFlags & kInserterBlankBefore) ? u"-->>" : u"->";
  std::vector<std::u16string_view> parts;
  while (!path.empty() && parts.size() < limit) {
    const size_t at = path.find(separator);
    // Leading separators are dropped without adding a part, so empty parts never reach the list or
    // count toward limit.
    if (at == 0) {
      path.remove_prefix(separator.size());
      continue;
    }
    parts.push_back(path.substr(0, at));
    if (at == std::u16string_view::npos)
      break;
    path.remove_prefix(at + separator.size());
  }
  return parts;
}
