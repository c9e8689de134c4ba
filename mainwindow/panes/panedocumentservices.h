// The document services as the main window answers them: the settings of the root object, the
// editor set-up of new editor documents, flashing lines, and the panes (a document's tab, the
// current document and edit view, the results pane) and the run state's file types. The engine
// calls are added by the wiring of the parts that own them (override freeResultHandle,
// engineInteger, updateMessages, refreshLineHighlights).
#pragma once

#include "validation/documents/documentservices.h"

class DocumentTabs;

class PaneDocumentServices : public DocumentServices {
public:
  explicit PaneDocumentServices(DocumentTabs &tabs) : tabs_(tabs) {}

  // Settings of the root object (the defaults without one).
  int maxLineLengthToParse() override;
  std::u16string noExtensionFileTypeId() override;
  uint32_t interfaceFlags2V45() override;
  uint32_t editorFlags40() override;
  int saveFileFormat() override;
  std::u16string tempFolder() override;
  // The run state's file types as they stand now (the file-type dialog edits them in place).
  const std::vector<DocumentFileType> &fileTypes() override;

  void prepareEditDocument(vlm::EditDocument &document, unsigned flags) override;
  void removeFlashLines(vlm::EditDocument &document) override;
  bool isCurrentDocument(const fileinfoclass &document) override;
  vlm::EditView *currentEditView() override;
  void updateTabName(fileinfoclass &document, unsigned flags) override;
  void refreshResultsPane(fileinfoclass &document, unsigned flags) override;

protected:
  DocumentTabs &tabs_;

private:
  std::vector<DocumentFileType> fileTypes_;
};
