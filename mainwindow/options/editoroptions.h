// Options > Editor Options: the one options dialog of the run, shown modally, with the settings
// saved and applied to the documents and the window after OK.
#pragma once

class TEditorOptionsForm;
class TVLMQEForm;

// Flags of ShowEditorOptions.
inline constexpr unsigned kEditorOptionsFileTypesPage = 0x1;

// Only after the first idle call and not while closing. Returns the dialog's result (0 when it
// was not shown modally).
int ShowEditorOptions(TVLMQEForm &form, unsigned flags);
// The dialog, null before first use and after shut-down.
TEditorOptionsForm *editorOptionsForm();
// Shut-down: deletes the dialog (which stores its placement).
void DeleteEditorOptionsForm();
// Connects Options > Editor Options.
void AttachEditorOptionsCommand(TVLMQEForm &form);
