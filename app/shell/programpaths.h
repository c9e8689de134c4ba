// Where the program's own executables are, as the shell commands name them.
#pragma once

#include "foundation/strstorew.h"

class QWidget;

// Reads the install folder ("InstallDirV120" of the product key) and, with mode 0, the file name
// stored under valueName; mode 1 takes fileName as given. path := folder + "/" + file name.
// No installer writes these values: a missing folder (or product key) is the folder of this
// program, a missing "ValidatorEXE" or "EditorEXE" the file name of its own executable (there is
// no separate validator program); nothing is written back. False, after the
// "GetPathFromRegistry() failed" box owned by owner, only when another named value is missing.
bool GetPathFromRegistry(QWidget* owner, StrStoreW& fileName, StrStoreW& path, const char16_t* valueName, int mode);

// The file name of this program's executable.
StrStoreW OwnExecutableName();
