// The one set of set-up and shut-down hooks.
#include "mainwindow/lifecycle/lifecyclehooks.h"

LifecycleHooks& lifecycleHooks()
{
  static LifecycleHooks hooks;
  return hooks;
}
