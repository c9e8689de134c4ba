// The pre-scan of the command line at start-up: quiet start, the leading "-inifile" and
// "-msgwindow" options taken off the line.
#pragma once

#include "foundation/strstorew.h"

#include <cstdint>
#include <memory>

// The facts the scan produces, kept by the run-time state.
struct CommandLineScan {
  StrStoreW& line;                             // edited in place
  std::unique_ptr<StrStoreW>& messageWindowName;  // "msgwindow" value; created on first use
  uint8_t& hasCommandLine;
  uint32_t& runFlags;                          // bit 0x40: quiet start
};

void scanCommandLine(CommandLineScan scan);

// Works on the run-time state of the root object.
void ScanCommandLine();
