// Reloading documents and noticing changes on disk: the check of the current document against
// its file after the program comes back to the foreground or a document is selected, and the
// File menu's Reload and Reload All.
#pragma once

class QObject;
class TVLMQEForm;
class fileinfoclass;

// CheckDocumentOnDisk modes.
inline constexpr int kDiskCheckReportOnly = 0x1;  // only say whether the file changed
inline constexpr int kDiskCheckOfferAll = 0x2;    // the question offers Reload All
inline constexpr int kDiskCheckDoAll = 0x4;       // ... and carries it out
inline constexpr int kDiskCheckQuietGone = 0x8;   // a gone file already warned about is not again

// ReloadDocument flags and results.
inline constexpr unsigned kReloadOfferCancel = 0x1;
inline constexpr unsigned kReloadNoRevalidate = 0x2;  // the caller revalidates what it shows
enum ReloadResult : int {
  kReloadFailed = -1,        // after its error box: the document kept its text
  kReloaded = 0,
  kReloadNoDocument = 1,
  kReloadNotPossible = 2,
  kReloadDeclined = 3,       // the user kept the editor's changes
  kReloadCancelled = 4,
};

// ReloadAllDocuments flags.
inline constexpr unsigned kReloadAllChangedOnly = 0x1;
inline constexpr unsigned kReloadAllCountOneMore = 0x2;

// The document's file against the time and size remembered for it (document: the one just
// selected or the current one; null: the current one). inOut's bit: set on entry, Reload All was
// chosen before (reload without asking); set on exit when Reload All was chosen now. Returns 0
// nothing more to do, 1 changed (kDiskCheckReportOnly), 2 a wanted reload did not happen, 3 while
// closing.
int CheckDocumentOnDisk(TVLMQEForm& form, fileinfoclass* document, int mode, int* inOut);
int ReloadDocument(TVLMQEForm& form, fileinfoclass* document, unsigned flags);
void ReloadAllDocuments(TVLMQEForm& form, QObject* sender, unsigned flags);

// File > Reload (Ctrl+Shift+R, the toolbar button, the editor popup's Reload) and Reload All.
void FileReloadClick(TVLMQEForm& form);
void FileReloadAllClick(TVLMQEForm& form);

// Tells the program's returns to the foreground from the application's activation changes. A
// window manager may leave the program without an active window for a moment while one of its
// own modal boxes opens or closes; coming back from such a moment is told apart from coming back
// after the program was left otherwise: its check repeats no warning about a gone file (or each
// warning would bring the next one when it is dismissed). Either return checks the files: the
// user may have changed one in another program meanwhile.
class ForegroundReturns {
public:
  enum Kind { kNoReturn, kReturnFromAway, kReturnAroundOwnBox };
  // Reports a change; what it completes. ownBoxMoment: one of the program's modal boxes is open
  // or has just closed.
  Kind stateChanged(bool active, bool ownBoxMoment);

private:
  bool away_ = false;
  bool awayAroundBox_ = false;
};

// The program or its window became active: newly switched-on inserter toolbars are built, and
// the check of the current document is queued ("-CheckForFileTimeChange"), so its question
// opens after the activation is over.
void ApplicationActivateEvent(TVLMQEForm& form);
