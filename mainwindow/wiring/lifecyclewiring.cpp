#include "mainwindow/wiring/mainformwiring.h"

void installLifecycleWiring(MainFormHooks&, AppHooks&) {}
