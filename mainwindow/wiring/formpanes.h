// The main form's documents: its two panes as DocumentTabs sees them, opening and saving, and the
// document services the documents call while the form lives. Made by the form's pane-building
// step, owned by the form, deleted with it (after the run state's documents are gone).
#pragma once

#include "mainwindow/panes/documenttabs.h"

#include <memory>

class DocumentFiles;
class DroppedFilesFilter;
class QObject;
class FormDocumentServices;
class DocumentServices;
class TVLMQEForm;

class FormPanes : public PaneFormHost {
public:
  // Makes the two panes of the form's tab controls and views in the run state's pane list and
  // installs the document services.
  explicit FormPanes(TVLMQEForm &form);
  ~FormPanes() override;

  DocumentTabs &tabs() { return tabs_; }
  DocumentFiles &files() { return *files_; }
  FormDocumentServices &services() { return *services_; }
  TVLMQEForm &form() { return form_; }

  // --- PaneFormHost ---
  bool closing() override;
  bool startupFinished() override;
  PaneList *panes() override;
  DocumentList *documents() override;
  uint8_t &tabSelectionEnabled() override;
  uint8_t &showAfterOpen() override;
  uint32_t &formFlags() override;
  QWidget *currentEditView() override;
  QTabBar *firstTabControl() override;
  bool editorsSheetShown() override;
  void showEditorsSheet() override;
  void focusCurrentView() override;
  void showMainWindow() override;
  bool resultsPaneVisible() override;
  void setFirstLastButtons(bool firstEnabled, bool lastEnabled) override;
  bool pauseDynamicHelp() override;
  void resumeDynamicHelp(bool wasRunning) override;
  void updateStatusBar(unsigned flags, bool unmodified, bool readOnly) override;
  void updateWindowCaption(QTabBar *tabs) override;
  void showMessageCounts() override;
  void refreshResults(fileinfoclass &document, unsigned flags) override;
  int addNewFileTab(QTabBar *tabs, const std::u16string &path, int codePage, unsigned flags) override;
  int saveFileTab(QTabBar *tabs, fileinfoclass &document, unsigned flags) override;
  void setStatusText(const std::u16string &text, unsigned kind) override;
  void showProgressText(const std::u16string &text) override;
  void updateInterface(unsigned requests) override;
  void validateOpenedDocument(fileinfoclass &document) override;
  void addToRecent(const std::u16string &path, int codePage) override;
  void recentFileEncodingChanged(const std::u16string &path, int codePage) override;
  void recentFilesChanged() override;
  int checkDocumentOnDisk(QTabBar *tabs, fileinfoclass &document, int mode, int &inOut) override;

private:
  TVLMQEForm &form_;
  DocumentTabs tabs_;
  std::unique_ptr<DocumentFiles> files_;
  std::unique_ptr<FormDocumentServices> services_;
  DocumentServices *previousServices_ = nullptr;
  DroppedFilesFilter *dropFilter_ = nullptr;  // owned by the form
  QObject *viewportDrops_ = nullptr;          // files dropped on the edit views; owned by the form
};
