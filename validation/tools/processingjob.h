// Processing tools run through the engine: on the current document's text (the output becomes a
// new version of the document, the old one kept for Undo Last Major Change) or on a file on disk.
#pragma once

#include <cstdint>
#include <string>

#include "engine/vlmengineapi.h"

class fileinfoclass;

namespace vlm {
class EditDocument;
class EditView;
} // namespace vlm

// Flags of RunProcessingJob.
enum ProcessingFlag : unsigned {
  kProcessApply = 0x1,    // apply the output to the current document
  kProcessSilent = 0x2,   // no status texts
  kProcessFileMode = 0x4, // process the file the host names
};

// Answers of RunProcessingJob.
enum ProcessingAnswer : int {
  kProcessed = 0,
  kProcessNoJobHandle = -1,
  kProcessToolRefused = -2,
  kProcessRunFailed = -3,
  kProcessNoMemory = -4,
  kProcessNoDocument = -5,
  kProcessJobSettingFailed = -6,
  kProcessEngineError = -7,
};

// What the main window provides around a tool run.
class ProcessingHost {
public:
  virtual ~ProcessingHost() = default;
  virtual void setStatusText(const char16_t *text, unsigned flags) = 0; // 2 red, 4 green
  virtual fileinfoclass *currentDocument() = 0;
  // The edit view of the current pane (null for none).
  virtual vlm::EditView *currentEditView() = 0;
  virtual int configuration() = 0;            // created when still -1
  virtual intptr_t mainWindow() = 0;
  virtual std::u16string fileToProcess() = 0; // file mode
  virtual void setLastToolFile(const std::u16string &path) = 0;
  // Every pane's tab switched from old to new (flags 13), type and scheme decided, new selected.
  virtual void switchToNewVersion(fileinfoclass *newVersion, fileinfoclass *old) = 0;
  // Busy cursor for the run (the hourglass guard); ended by endBusy.
  virtual void beginBusy() {}
  virtual void endBusy() {}
};

int RunProcessingJob(ProcessingHost &host, intptr_t owner, int tool, unsigned flags);

// Replaces the editor document's lines with the result's output lines in one compound edit and
// clears its undo history (also when a line is missing). Nothing for a negative line count.
void LoadDocumentFromResult(const vlm::engineapi::EntryPoints &engine, vlm::EditDocument &document, int result);
