#include "mainwindow/wiring/mainformwiring.h"

void installEngineWiring(MainFormHooks&, AppHooks&) {}
