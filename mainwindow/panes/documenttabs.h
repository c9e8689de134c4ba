// The main window's document operations on its two panes: the one road by which a document
// becomes current in a pane (selectTabWithIndex / selectTab / selectTabWork), keeping panes
// filled, the results pane, the document navigation commands and closing documents.
//
// The main form owns one DocumentTabs and answers its PaneFormHost questions (its widgets,
// state bytes and the operations of other parts: status line, caption, opening, saving, the
// check for changes on disk).
#pragma once

#include "mainwindow/panes/tabinfoclass.h"

#include <cstdint>
#include <string>

class QTabBar;
class QWidget;
class fileinfoclass;

// What the document operations need of the main form.
class PaneFormHost {
public:
  virtual ~PaneFormHost() = default;

  // --- state ---
  // No root object, shutting down or terminating.
  virtual bool closing() = 0;
  virtual bool startupFinished() = 0;
  virtual PaneList *panes() = 0;
  virtual DocumentList *documents() = 0;
  virtual uint8_t &tabSelectionEnabled() = 0; // TabSelectionEnabled
  virtual uint8_t &showAfterOpen() = 0;       // ShowAfterOpen
  virtual uint32_t &formFlags() = 0;          // FormFlags (0x1: programmatic focus change)
  virtual QWidget *currentEditView() = 0;     // CurrentEditView
  virtual QTabBar *firstTabControl() = 0;     // LMDTabControl1

  // --- widgets ---
  virtual bool editorsSheetShown() { return true; } // MainPageControl shows LMDEditorsSheet
  virtual void showEditorsSheet() {}
  virtual void focusCurrentView() {}                // FocusIfPossible / FocusControlSafe
  // Shows the main window (back from minimised) and raises it, as after opening a document.
  virtual void showMainWindow() {}
  virtual bool resultsPaneVisible() { return true; } // EditorResultsSplitter visible
  virtual void setFirstLastButtons(bool firstEnabled, bool lastEnabled) { (void)firstEnabled, (void)lastEnabled; }
  // Removes the view's flashing lines and shows the document in it (AttachDocumentToView).
  virtual void attachDocumentToView(QWidget *view, fileinfoclass &document);
  // Focuses a pane's view when it can take the focus (FocusControlSafe).
  virtual void focusView(QWidget *view);
  // Disables the dynamic-help timer; returns whether it was running.
  virtual bool pauseDynamicHelp() { return false; }
  virtual void resumeDynamicHelp(bool wasRunning) { (void)wasRunning; }

  // --- other parts of the main form ---
  virtual void updateStatusBar(unsigned flags, bool unmodified, bool readOnly)
  {
    (void)flags, (void)unmodified, (void)readOnly;
  }
  virtual void updateWindowCaption(QTabBar *tabs) { (void)tabs; }
  virtual void showMessageCounts() {}
  // fileinfoclass::RefreshResults (the results list) with its flags.
  virtual void refreshResults(fileinfoclass &document, unsigned flags) { (void)document, (void)flags; }
  // CheckDocumentOnDisk: 1 when the document changed on disk; inOut is its one-bit value.
  virtual int checkDocumentOnDisk(QTabBar *tabs, fileinfoclass &document, int mode, int &inOut)
  {
    (void)tabs, (void)document, (void)mode, (void)inOut;
    return 0;
  }
  // AddNewFileTab with a tab control, path (empty: untitled), code page and flags.
  virtual int addNewFileTab(QTabBar *tabs, const std::u16string &path, int codePage, unsigned flags) = 0;
  // SaveFileTab: 0 saved, 1 cancelled, negative failed.
  virtual int saveFileTab(QTabBar *tabs, fileinfoclass &document, unsigned flags) = 0;
  virtual void setStatusText(const std::u16string &text, unsigned kind) { (void)text, (void)kind; }
  // A progress text (dropped files) in the status item and the caption, whatever message the
  // status line is protecting.
  virtual void showProgressText(const std::u16string &text) { setStatusText(text, 0); }
  virtual void updateInterface(unsigned requests) { (void)requests; }
  // Validates a document just opened (repaint, then ValidateIt with mode 2).
  virtual void validateOpenedDocument(fileinfoclass &document) { (void)document; }
  // A file opened or saved under a new name joins the recent files (code page above 0 kept).
  virtual void addToRecent(const std::u16string &path, int codePage) { (void)path, (void)codePage; }
  // A document's file was saved or reloaded in codePage: a recent-files entry of it follows.
  virtual void recentFileEncodingChanged(const std::u16string &path, int codePage) { (void)path, (void)codePage; }
  // The recent-files list lost an entry: its menus are built again.
  virtual void recentFilesChanged() {}
};

class DocumentTabs {
public:
  explicit DocumentTabs(PaneFormHost &host) : host_(host) {}
  PaneFormHost &host() { return host_; }

  // Connects a pane's tab control so a click selects its document (TabControlChange).
  void connectTabControl(QTabBar *tabs);

  // --- selection ---
  int selectTabWithIndex(QTabBar *tabs, int index, int *inOut, unsigned flags);
  int selectTab(QTabBar *tabs, fileinfoclass *document, int *inOut, unsigned flags);
  int selectTabWork(QTabBar *tabs, fileinfoclass *document, int *inOut, unsigned flags);
  // The number of selectTab calls running (program-wide).
  static int selectionDepth();

  // --- panes ---
  QTabBar *GetCurrentTabControl();
  fileinfoclass *GetCurrentDocument();
  int UpdateTabControls();
  void UpdateFirstLastDocumentButtons(QTabBar *tabs);
  static int FirstTabIndex(const QTabBar *tabs);
  static int LastTabIndex(const QTabBar *tabs);
  int RefreshResultsPane(fileinfoclass *document, unsigned flags);
  // Marks a document saved or changed (null: the current one; none throws Exception). Nothing
  // when it already is; the status bar follows for the current document.
  void SetFileSaved(fileinfoclass *document);
  void SetFileChanged(fileinfoclass *document);

  // --- commands ---
  void FileNewClick();
  void TabControlChange(QTabBar *tabs);
  void ViewNextDocumentClick();
  void ViewPreviousDocumentClick();
  void FirstTabBtnClick();
  void LastTabBtnClick();

  // --- closing (documentclose.cpp) ---
  int CloseFileTab(QTabBar *tabs, fileinfoclass *document, unsigned flags);
  int CloseFileTabByIndex(QTabBar *tabs, int index, unsigned flags);
  int CloseAllTabFiles(QTabBar *tabs, unsigned flags);
  int CloseALLFiles(unsigned flags);
  void FileCloseClick();
  void FileCloseAllClick();
  void FileCloseCompleteClick();

private:
  void setFileState(fileinfoclass *document, bool saved);

  PaneFormHost &host_;
};
