// Validating a document (or, in file mode, a file on disk) and keeping the engine's result with
// the document. What the main window provides around it comes through ValidationHost.
#pragma once

#include <cstdint>
#include <string>

class fileinfoclass;

class ValidationHost {
public:
  virtual ~ValidationHost() = default;
  // SetStatusText of the main window (flags 2 red, 4 green).
  virtual void setStatusText(const char16_t *text, unsigned flags)
  {
    (void)text;
    (void)flags;
  }
  // The engine's configuration handle, created when it is still -1.
  virtual int configuration() { return -1; }
  // The window that owns the engine's dialogs during the run.
  virtual intptr_t ownerWindow() { return 0; }
  // ShowMessageCounts of the main window.
  virtual void showMessageCounts() {}
  // File mode: the path of the file to validate.
  virtual std::u16string pathToValidate() { return {}; }
  // File mode: where the message report of the file goes (empty: no report).
  virtual std::u16string fileResultsFolder() { return {}; }
  // The last validated file (for Revalidate Last Document).
  virtual void setLastValidatedFile(const std::u16string &path) { (void)path; }
  // An engine call was refused: its failure report (an EngineReportBit).
  virtual void reportEngineFailure(unsigned reportBit) { (void)reportBit; }
};

// Answers as RunValidationJob (0 validated, -1, -2, -3, -6, -7). Flags as ValidationFlags.
// A failed run shows "Validation failed." (unless quiet) and keeps the document's earlier
// results; a successful one replaces them and decides the document's file type again. In file
// mode the job kind follows the file's type by its name, and a successful run shows the file's
// own counts (and where its message report went) on the status line (unless quiet).
int ValidateDocument(ValidationHost &host, fileinfoclass *document, int mode, unsigned flags);
