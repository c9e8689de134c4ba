// The program-wide message layer: every question, warning and error is shown through
// ShowTaskDialog, in the manner of the platform's message box (same type word, same button
// identifiers), with the optional extras of a ZRTDInfo. All dialogs go through dialogSeam().
#pragma once

#include "app/dialogs/taskdialogdescription.h"
#include "app/dialogs/zrtdinfo.h"

#include <functional>

class QWidget;

// Shows a task dialog and returns the pressed button's identifier (1 OK, 2 Cancel or Escape,
// 4 Retry, 6 Yes, 7 No, 100... custom buttons in the order added, the Save or Reload set
// first). owner (may be null) is the control the dialog belongs to; caption is the window
// title; instruction (may be null) is replaced by extras->instruction when that is set, and
// falls back to the caption. Extras with an input kind (inputType != 6) give an input dialog.
int ShowTaskDialog(QWidget *owner, const char16_t *content, const char16_t *caption, unsigned type,
                   const char16_t *instruction, ZRTDInfo *extras);

// A question the program asks by itself (no command of the user opened it): as ShowTaskDialog,
// but shown without taking the keyboard or holding any window, and answered later: answered gets
// the pressed button's identifier once the user clicks it. Keys typed for the page stay there.
void ShowTaskDialogWithoutFocus(QWidget *owner, const char16_t *content, const char16_t *caption, unsigned type,
                                const char16_t *instruction, ZRTDInfo *extras,
                                std::function<void(int button)> answered);

// The input dialog: as ShowTaskDialog, with an input field of kind extras->inputType holding
// extras->inputText; the typed text comes back in extras->inputText.
int ShowInputTaskDialog(QWidget *owner, const char16_t *content, const char16_t *caption, unsigned type,
                        const char16_t *instruction, ZRTDInfo *extras);

// The plain message box used when no task dialog can be made: the content with the footer
// appended (messageBoxFallbackText); the instruction is not shown.
int ShowMessageBoxFallback(QWidget *ownerWindow, const char16_t *content, const char16_t *caption,
                           unsigned type, const char16_t *instruction, const ZRTDInfo *extras);

// A plain message box (the platform's MessageBoxW): buttons and icon from the type word.
int ShowPlainMessageBox(QWidget *ownerWindow, const char16_t *text, const char16_t *caption, unsigned type);

// The verification box was clicked while the dialog is open: keeps verifyState bit 0 current.
void TaskDialogVerifyClick(ZRTDInfo *extras, bool checked);

// The window a dialog belongs to: the owner control's window, replaced by extras->ownerWindow
// when extras->hasOwnerWindow is set.
QWidget *GetTaskDialogOwnerWindow(QWidget *owner, const ZRTDInfo *extras);
