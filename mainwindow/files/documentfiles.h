// Opening and saving documents: the one road by which a document enters the editor
// (AddNewFileTab), File > Open with its dialog, dropped files, and Save, Save As, Save Copy and
// Save All. Works on the main form's panes through DocumentTabs and its PaneFormHost; the main
// form owns one DocumentFiles and forwards its addNewFileTab / saveFileTab answers here.
#pragma once

#include "foundation/strstorew.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DocumentTabs;
class PaneFormHost;
class QFileDialog;
class QTabBar;
class QWidget;
class TFileEncodingDlg;
class fileinfoclass;

// The parameter record of AddNewFileTab; the caller fills it.
class fileinfoextraclass;

struct AddNewFileTabParmClass {
  QTabBar *tabControl = nullptr;     // pane to select in; null = the current one
  const char16_t *path = nullptr;    // file path; null or empty for a blank document
  fileinfoclass **result = nullptr;  // optional: receives the new document
  int32_t codePage = -1;             // code page to load and later save with; -1 = detect
  uint32_t flags = 0;                // AddFileFlag bits
  std::unique_ptr<StrStoreW> ownedPath;  // a path owned by the record (path may point into it)
  // With kAddPreparedWebSource: the web source to download (taken over by AddNewFileTab).
  fileinfoextraclass *webSource = nullptr;
};

enum AddFileFlag : uint32_t {
  kAddUntitledFromFile = 0x0001,
  kAddWebDocument = 0x0002,
  kAddTakePendingWebSource = 0x0004,
  kAddNoTypeQuestion = 0x0008,
  kAddDownloadHttp = 0x0010,
  kAddPreparedWebSource = 0x0020,
  kAddNoValidate = 0x0040,
  kAddNotYetSaved = 0x0080,
  kAddSelectQuietly = 0x0100,
  kAddNoSelect = 0x0200,
  kAddNotRecent = 0x0400,
  kAddMarkSaved = 0x0800,
  kAddQuiet = 0x1000,
  kAddAutoBlank = 0x2000,
  kAddDontShow = 0x4000,
  kAddFromRecentList = 0x8000,
  kAddValidateDownloaded = 0x10000,  // with kAddDownloadHttp: a downloaded page is validated once it opens
};

enum SaveFileFlag : unsigned {
  kSaveAs = 0x1,
  kSaveOnlyModified = 0x2,
  kSaveNoDiskCheck = 0x4,
  kSaveSkipReadOnly = 0x8,
  kSaveCopy = 0x10,
  kSaveWriteCopy = 0x20,
  kSaveWithEncoding = 0x40,
  kSaveEncodingChosen = 0x80,  // the encoding was chosen for this save: its declaration is checked
};

// The open dialog's filters from the program's "Name (patterns)|patterns|..." text, as Qt name
// filters ("Name (*.htm *.html)"); Windows pattern lists separated by ";" become blank-separated.
QStringList qtNameFilters(const std::u16string &filterText);

class DocumentFiles {
public:
  // form (may be null) parents the dialogs; tabs and its host outlive this object.
  DocumentFiles(DocumentTabs &tabs, QWidget *form);
  ~DocumentFiles();

  // --- opening (documentopen.cpp) ---
  int AddNewFileTab(AddNewFileTabParmClass &parm);
  // The open document with this path (paths compare case-sensitively here, as the file system
  // does), or null; tabOut (optional) receives the current tab control on a hit.
  fileinfoclass *FindOpenDocument(const char16_t *path, QTabBar **tabOut = nullptr);
  // File > Open: flags 1 ask for an encoding, 4 opened from the recent list.
  void OpenFileDialogAndOpen(bool withEncoding, const char16_t *folder, unsigned flags, int codePage,
                             const char16_t *file);
  // Files dropped on the main window, in order; folders are skipped, every path is used whole.
  void OpenDroppedFiles(const QStringList &paths);

  // --- saving (documentsave.cpp) ---
  int SaveFileTab(QTabBar *tabs, fileinfoclass *document, unsigned flags, const char16_t *folder = nullptr);
  int SaveFileTabByIndex(QTabBar *tabs, int index, unsigned flags, const char16_t *folder = nullptr);
  int UpdateTab(QTabBar *tabs, fileinfoclass *document);
  int SaveAllTabFiles(QTabBar *tabs);
  int SaveALLFiles();

  // Shift held at a call (the with-encoding variants); a test sets it through shiftHeld.
  std::function<bool()> shiftHeld;
  // The dialogs, made on first use and kept for the run (a test may drive them).
  QFileDialog &openDialog();
  QFileDialog &saveDialog();
  TFileEncodingDlg &encodingDialog();

private:
  int loadWithRetry(fileinfoclass &document, const std::u16string &path, unsigned flags);
  int saveAs(QTabBar *tabs, fileinfoclass &document, unsigned flags, const char16_t *folder, bool withEncoding);
  bool shift() const { return shiftHeld && shiftHeld(); }

  DocumentTabs &tabs_;
  PaneFormHost &host_;
  QWidget *form_;
  std::unique_ptr<QFileDialog> openDialog_;
  std::unique_ptr<QFileDialog> saveDialog_;
  std::unique_ptr<TFileEncodingDlg> encodingDialog_;
};

// Installed on the main window: accepts dragged local files and opens them on drop.
class DroppedFilesFilter : public QObject {
public:
  DroppedFilesFilter(DocumentFiles &files, QObject *parent = nullptr) : QObject(parent), files_(files) {}
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  DocumentFiles &files_;
};
