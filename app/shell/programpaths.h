// Where the program's own executables are, as the shell commands name them.
#pragma once

#include "foundation/strstorew.h"

class QWidget;

// Reads the install folder ("InstallDirV120" of the product key) and, with mode 0, the file name
// stored under valueName; mode 1 takes fileName as given. path := folder + "/" + file name.
// No installer writes "ValidatorEXE" or "EditorEXE" here: a missing one is the file name of this
// program's own executable (there is no separate validator program), not written back.
// False, after the "GetPathFromRegistry() failed" box owned by owner, when the key or a value
// is missing.
bool GetPathFromRegistry(QWidget* owner, StrStoreW& fileName, StrStoreW& path, const char16_t* valueName, int mode);

// The file name of this program's executable.
StrStoreW OwnExecutableName();
