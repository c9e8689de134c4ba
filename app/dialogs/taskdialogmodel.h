// The task-dialog model: from the message-box type word and the extras to what the dialog
// shows (buttons with identifiers, default, cancel rule, icon, texts). No Qt.
#pragma once

#include "app/dialogs/taskdialogdescription.h"
#include "app/dialogs/zrtdinfo.h"

// The task dialog for ShowTaskDialog. Applies what showing it does to the extras: the Save and
// Reload sets add 0x10 (and 0x8 unless 0x400) for good, the once-texts are used up, and
// verifyState bit 0 follows flag 0x100. extras may be null.
TaskDialogSpec buildTaskDialogSpec(const char16_t *content, const char16_t *caption, unsigned type,
                                   const char16_t *instruction, ZRTDInfo *extras);

// The input dialog for ShowInputTaskDialog: no Save or Reload set, no verification box, no
// links, marquee or command links; Escape only with a Cancel button.
TaskDialogSpec buildInputTaskDialogSpec(const char16_t *content, const char16_t *caption,
                                        unsigned type, const char16_t *instruction, ZRTDInfo *extras);

// Copies the answer back into the extras: flag 0x100 and verifyState bit 0 from the
// verification box (when the dialog had one), the input text (input dialogs).
void applyTaskDialogAnswer(ZRTDInfo *extras, const TaskDialogSpec &desc, const TaskDialogAnswer &answer);

// A plain message box of the given type word (buttons, icon and default as the platform's
// message box chooses them from the low bits, 0xF0 and 0xF00).
TaskDialogSpec buildMessageBoxSpec(const char16_t *text, const char16_t *caption, unsigned type);

// The fallback's text: the content, and with a footer a blank line, "WARNING! " (footer icon 1)
// or "ERROR! " (3), and the footer. Links read as their labels.
std::u16string messageBoxFallbackText(const char16_t *content, const ZRTDInfo *extras);
