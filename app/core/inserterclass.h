// One inserter: a toolbar of insertion menus read from a configuration file. The core keeps the
// persisted part (floating position, width, configuration file); the items and the toolbar are
// added by the inserter code.
#pragma once

#include "foundation/strstorew.h"

#include <cstdint>

class inserterclass {
public:
  int32_t top = 0;
  int32_t left = 0;
  int32_t width = 300;
  StrStoreW configFile;   // persisted under id + "ConfigFileV120"
  StrStoreW id;           // prefix of the persisted value names
  StrStoreW title;        // the toolbar's caption
  StrStoreW toolbarName;  // component name of the toolbar (saved toolbar layout)
  StrStoreW fileName;     // default configuration file name, in the data folder
  int32_t kind = -1;      // the inserter's bit in the interface word "TextInserterFlags"
};
