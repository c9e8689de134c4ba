// Where the program's own executables are, as the shell commands name them.
#pragma once

#include "foundation/strstorew.h"

class QWidget;

// The folder is the one this program runs from (the root object's program folder): the stored
// install folder ("InstallDirV120") only says where the shipped data is, which in an installed
// copy is share/velmora-lite, not the folder of the program. With mode 0 the file name is the
// one stored under valueName in the product key; mode 1 takes fileName as given.
// path := folder + "/" + file name. No installer writes the program values: a missing
// "ValidatorEXE" or "EditorEXE" is the file name of this program's executable (there is no
// separate validator program); nothing is written back. False, after the
// "GetPathFromRegistry() failed" box owned by owner, only when another named value is missing.
bool GetPathFromRegistry(QWidget* owner, StrStoreW& fileName, StrStoreW& path, const char16_t* valueName, int mode);

// The file name of this program's executable.
StrStoreW OwnExecutableName();
