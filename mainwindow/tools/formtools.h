// The Tools menu's processing tools on the main form: the quick tools on the current document,
// Convert Text File Format on a chosen file, and the engine's tool options.
#pragma once

#include <cstdint>

class TVLMQEForm;

// RunProcessingJob with the form around it (answers as RunProcessingJob).
int RunFormProcessingJob(TVLMQEForm &form, int tool, unsigned flags);
// The same with another window owning the engine's dialogs (the drag-and-drop window).
int RunFormProcessingJob(TVLMQEForm &form, int tool, unsigned flags, intptr_t owner);
// Asks for the file (title "Select File to Convert") and converts it; nothing when cancelled.
void ToolsConvertClick(TVLMQEForm &form);
// The Tools rows and the spelling rows attached to their handlers.
void AttachToolCommands(TVLMQEForm &form);
