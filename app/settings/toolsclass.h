// Settings of the drag-and-drop tool: which processing tool runs on dropped files, whether to
// ask each time, and the files a tool and a validation last ran on.
#pragma once

#include "foundation/strstorew.h"

#include <cstdint>

class toolsclass {
public:
  int32_t toolId = 1;
  uint32_t flags = 0x3FFF0001;  // bit 0: show the tool dialog when files are dropped
  StrStoreW lastToolFile;
  StrStoreW lastValidatedFile;
};
