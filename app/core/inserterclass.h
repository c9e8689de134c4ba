// One inserter: a toolbar of insertion menus read from a configuration file. The core keeps the
// persisted part (floating position, width, configuration file), the item list and the toolbar;
// the inserter code reads the items and builds the toolbar.
#pragma once

#include "foundation/pointerarraymanager.h"
#include "foundation/strstorew.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class ticlass;
class InserterToolbar;

using InserterItemList = PointerArrayManagerT<ticlass>;

// The item list is made by the file reader, which alone sees a complete ticlass: it hands over
// how to delete it with the list.
struct InserterItemListDeleter {
  void (*destroy)(InserterItemList*) = nullptr;
  void operator()(InserterItemList* list) const
  {
    if (list && destroy)
      destroy(list);
  }
};
using InserterItemsPtr = std::unique_ptr<InserterItemList, InserterItemListDeleter>;

class inserterclass {
public:
  inserterclass() = default;
  ~inserterclass();
  inserterclass(const inserterclass&) = delete;
  inserterclass& operator=(const inserterclass&) = delete;

  int32_t top = 0;
  int32_t left = 0;
  int32_t width = 300;
  StrStoreW configFile;   // persisted under id + "ConfigFileV120"
  StrStoreW id;           // prefix of the persisted value names
  StrStoreW title;        // the toolbar's caption
  StrStoreW toolbarName;  // component name of the toolbar (saved toolbar layout)
  StrStoreW fileName;     // default configuration file name, in the data folder
  int32_t kind = -1;      // the inserter's bit in the interface word "TextInserterFlags"
  InserterItemsPtr items; // the file's items in file order; null until the first load
  // The toolbar while it exists. The main window owns it (Qt parent); this only deletes it
  // while it still exists, so a window that deleted its children first leaves nothing to free.
  QPointer<InserterToolbar> toolbar;
  // Damage the last read of the file worked around, not reported yet (load reports wait until
  // the engine's configuration exists, as load failures do); empty when there is none.
  StrStoreW loadNotice;

  // Deletes the toolbar when it exists.
  void deleteToolbar();
};
