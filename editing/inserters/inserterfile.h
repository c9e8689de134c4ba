// Reading an inserter configuration file: the root element "vlmtaginserterconfiguration" holds
// one "tag" element per item, read in file order into a list of ticlass.
#pragma once

#include "app/core/inserterclass.h"
#include "editing/inserters/ticlass.h"

class ErrorStoreW;
class ZRNodeClassW;

inline constexpr int kInserterNoRootError = 2004120701;
// The file was read, but some submenu paths were cut to kInserterMaxSubmenuDepth (their lines
// are named in the message).
inline constexpr int kInserterDeepSubmenuNotice = 2004120708;

// 0 read; -1 no list could be made; -2 the file is not readable as the XML subset (the reader's
// error copied into errors); -3 no root element. The list is made (owning) when there is none;
// its items are replaced as a whole once the file was read. A file read with damage that was
// worked around returns 0 with the notice in errors.
int LoadInserterConfigFile(InserterItemsPtr& items, const char16_t* path, ErrorStoreW* errors);
// An empty owning item list.
InserterItemsPtr MakeInserterItemList();
// The same on a tree the caller has read (tests, the benchmark): only steps from the root on.
int ReadInserterConfigTree(InserterItemList& items, const ZRNodeClassW& topLevel, ErrorStoreW* errors);
// Appends the item of one "tag" element.
void ReadInserterItem(InserterItemList& items, const ZRNodeClassW& tag);
void ApplyInserterItemDefaults(ticlass& item);
// Expands \\, \b, \r and \t in place; any other escape and a final backslash stay as written.
void ExpandInserterEscapes(ticlass& item, StrStoreW& text);
