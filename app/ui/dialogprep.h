// Preparing file dialogs and the save-error message.
#pragma once

#include "app/dialogs/zrtdinfo.h"
#include "foundation/strstorew.h"

#include <exception>

class QFileDialog;

// A non-empty path gives the dialog its file name (the part after the last '/') and its initial
// folder (the path without its last component); a null or empty path empties both.
void setDialogInitialDir(QFileDialog *dialog, const char16_t *path);

// "Error saving <file name>." and, when the error has a message, "\n\nMore info: " and the
// message; extras get the information footer on checking path and access rights.
void buildSaveErrorMessage(StrStoreW &text, const char16_t *fileName, ZRTDInfo *extras,
                           const std::exception *error);
