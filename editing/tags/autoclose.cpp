// The auto-close element list and its lookups.
#include "editing/tags/autoclose.h"

#include "foundation/allocation.h"
#include "platform/base/widecompare.h"

#include <iterator>

namespace {

// In alphabetical order, as the list is built.
constexpr const char16_t *kAutoCloseElements[] = {
  u"a",        u"abbr",     u"acronym",  u"address",  u"applet",   u"article",  u"aside",      u"audio",
  u"b",        u"bdo",      u"big",      u"blink",    u"blockquote", u"body",   u"button",     u"canvas",
  u"caption",  u"center",   u"cite",     u"code",     u"colgroup", u"datalist", u"dd",         u"del",
  u"details",  u"dfn",      u"dir",      u"div",      u"dl",       u"dt",       u"em",         u"embed",
  u"fieldset", u"figure",   u"font",     u"footer",   u"form",     u"frameset", u"h1",         u"h2",
  u"h3",       u"h4",       u"h5",       u"h6",       u"head",     u"header",   u"hgroup",     u"html",
  u"i",        u"iframe",   u"ilayer",   u"ins",      u"kbd",      u"label",    u"layer",      u"legend",
  u"li",       u"map",      u"mark",     u"marquee",  u"menu",     u"meter",    u"nav",        u"nobr",
  u"noembed",  u"noframes", u"nolayer",  u"noscript", u"object",   u"ol",       u"optgroup",   u"option",
  u"output",   u"p",        u"pre",      u"progress", u"q",        u"rb",       u"rbc",        u"rp",
  u"rt",       u"rtc",      u"ruby",     u"s",        u"samp",     u"script",   u"section",    u"select",
  u"small",    u"span",     u"strike",   u"strong",   u"style",    u"sub",      u"sup",        u"table",
  u"tbody",    u"td",       u"textarea", u"tfoot",    u"th",       u"thead",    u"time",       u"title",
  u"tr",       u"tt",       u"u",        u"ul",       u"var",      u"video",    u"xmp",
};
// Ties the count to the list, so a name added or removed without changing the count fails the
// build.
static_assert(std::size(kAutoCloseElements) == 111);

} // namespace

// Because this allocation function is noexcept, a null block makes the new-expression yield null
// without running the constructor.
void *etcclass::operator new(std::size_t bytes) noexcept
{
  return vlm::allocateBlock(bytes);
}

void etcclass::operator delete(void *block) noexcept
{
  vlm::freeBlock(block);
}

void AddAutoCloseElement(AutoCloseElementList *list, const char16_t *name)
{
  // A null list is ignored without error.
  if (!list)
    return;
  etcclass *entry = new etcclass(name);
  // Needed because operator new returns null instead of throwing.
  if (!entry)
    throw EOutOfMemoryError(u"2012062500");
  try {
    // If the append throws, the entry is deleted and the exception passed on, so it is never left
    // without a holder.
    list->addPointer(entry);
  } catch (...) {
    delete entry;
    throw;
  }
}

void BuildAutoCloseElementList(AutoCloseElementList *list, unsigned)
{
  if (!list)
    return;
  // Emptied first, so building twice does not duplicate the names.
  list->deleteAll();
  for (const char16_t *name : kAutoCloseElements)
    AddAutoCloseElement(list, name);
}

etcclass *IsAutoCloseElement(const AutoCloseElementList *list, const char16_t *name, unsigned)
{
  if (!list || !name)
    return nullptr;
  // A linear scan over the entries in list order, comparing without case; null entries are
  // skipped, and the first match wins.
  for (unsigned i = 0; i < list->getCount(); ++i) {
    etcclass *entry = list->getPointer(i);
    if (entry && vlm::compareNoCase(entry->name.getBuffer(), name) == 0)
      return entry;
  }
  return nullptr;
}

std::shared_ptr<AutoCloseElementList> MakeAutoCloseElementList()
{
  auto list = std::make_shared<AutoCloseElementList>();
  // The entries come from new in AddAutoCloseElement, so the list is set to own them.
  list->setOwnsItems(true);
  return list;
}
