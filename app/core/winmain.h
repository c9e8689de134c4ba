// The program's entry: builds the root object, scans the command line, runs the start-up gate,
// the main window and its message loop, tears everything down in order and gives the exit code.
#pragma once

#include "app/core/programstart.h"
#include "foundation/strstorew.h"

#include <string>

// commandLine: the text after the program's own name (commandLineFromArguments).
// A QApplication must exist.
int WinMain(const ProgramStart& start, const std::u16string& commandLine);

// The help file of the application: the program folder + "/Documentation/vlmvalidator.chm".
StrStoreW& applicationHelpFile();
