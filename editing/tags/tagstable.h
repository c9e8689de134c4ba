// The Tags menu's insertion items as data: for each item the texts it inserts in an HTML and in
// an XHTML document. An item inserts one or more lines, each with its own start text, end text
// and insertion flags (editing/insert/textinsert.h).
#pragma once

#include <span>
#include <string>
#include <vector>

struct TagInsertion {
  std::u16string start;
  std::u16string end;
  unsigned flags = 0;
  bool operator==(const TagInsertion &) const = default;
};

struct TagsRow {
  std::string item;                  // the menu item's component name
  std::vector<TagInsertion> html;    // in order, one per inserted line
  std::vector<TagInsertion> xhtml;   // the same for a document with an XHTML document type
  const std::vector<TagInsertion> &insertions(bool xhtmlDocument) const { return xhtmlDocument ? xhtml : html; }
};

// Every insertion item of the Tags menu: the element items, the other single items (start and
// end tag, comment, empty elements, attributes, meta tags, entities) and the declarations.
std::span<const TagsRow> tagsRows();
// The row of an item; null when the item is no insertion item.
const TagsRow *findTagsRow(const std::string &item);
