// The program's one set of hooks.
#include "app/core/apphooks.h"

AppHooks& appHooks()
{
  static AppHooks hooks;
  return hooks;
}
