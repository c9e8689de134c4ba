// Preparing file dialogs and the save-error message.
#pragma once

#include "app/dialogs/zrtdinfo.h"

#include <exception>
#include <string>

class QFileDialog;

// A non-empty path gives the dialog its file name (the part after the last '/') and its initial
// folder (the path without that part); an empty path empties both.
void setDialogInitialDir(QFileDialog *dialog, const std::u16string &path);

// "Error saving <file name>." and, when the error has a message, "\n\nMore info: " and the
// message; extras get the information footer on checking path and access rights.
void buildSaveErrorMessage(std::u16string &text, const std::u16string &fileName, ZRTDInfo *extras,
                           const std::exception *error);
