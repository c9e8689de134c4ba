// Validating a file on disk (file mode) from the main window: Revalidate Last Document and the
// files dropped on the drag-and-drop window.
#pragma once

#include <cstdint>
#include <string>

class TVLMQEForm;

// The folder of the data folder that holds the message reports of files validated on disk.
inline constexpr char16_t kFileResultsFolderName[] = u"Validation Results";

// The path becomes the run-time state's current file path and ValidateDocument (null, 0, file
// mode) runs with owner's window for the engine's dialogs; the status line ends with the file's
// counts and where its message report went. The answer of ValidateDocument.
int ValidateFileOnDisk(TVLMQEForm& form, const std::u16string& path, intptr_t owner);

// 0 when a run was started; 1 when no file was validated before (a notice says so).
int RevalidateLastDocument(TVLMQEForm& form);
// The command: only once start-up has finished.
void RevalidateLastDocument1Click(TVLMQEForm& form);
