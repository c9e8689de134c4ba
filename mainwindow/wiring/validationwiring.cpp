#include "mainwindow/wiring/mainformwiring.h"

void installValidationWiring(MainFormHooks&, AppHooks&) {}
