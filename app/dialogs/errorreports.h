// The program's standard internal-error boxes and the exception text helper, built on
// ShowTaskDialog.
#pragma once

#include "app/dialogs/zrtdinfo.h"
#include "foundation/strstorew.h"

#include <exception>
#include <string>

// Shows "Velmora error in function or function call for <name>(): <text>" and returns code.
int ReportFunctionError(int code, const char16_t *functionName, const char16_t *text);

// kind 1: "NULL passed for needed parameter" for the named function; any other kind reports an
// internal error of VLMError itself. Returns code.
int VLMError(int code, const char16_t *functionName, int kind);

// Appends "\n\nError: " and the exception's message to text when the message is not empty.
// For the missing-default-printer message it also sets an information footer on extras and
// returns false; otherwise true.
bool AppendErrorText(const std::exception &error, StrStoreW &text, ZRTDInfo *extras);

// The message of an exception: the program's Exception's own text, else what() (UTF-8).
std::u16string exceptionMessage(const std::exception &error);
