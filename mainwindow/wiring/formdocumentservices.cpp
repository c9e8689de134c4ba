#include "mainwindow/wiring/formdocumentservices.h"
