// The dialog layer's host registry.
#include "app/dialogs/dialoghost.h"

namespace {
DialogLayerHost *installedHost = nullptr;
}

DialogLayerHost &dialogLayerHost()
{
  static MemoryDialogLayerHost memoryHost;
  // The memory host is built on first use and kept for the process, so installing null returns to
  // its values.
  return installedHost ? *installedHost : memoryHost;
}

DialogLayerHost *installDialogLayerHost(DialogLayerHost *host)
{
  DialogLayerHost *previous = installedHost;
  installedHost = host;
  return previous;
}
