// The document services while the main form lives: the pane answers of PaneDocumentServices,
// and the validator engine's answers for the documents' kept results.
#pragma once

#include "mainwindow/panes/panedocumentservices.h"

class FormDocumentServices : public PaneDocumentServices {
public:
  using PaneDocumentServices::PaneDocumentServices;

  // Frees a document's result handle in the engine (a refusal is reported).
  void freeResultHandle(int handle) override;
  // An integer of a result handle; -1 while the engine cannot be asked.
  int engineInteger(int handle, int code) override;

  // The main form's user messages (status-line echo and task dialog); the plain task dialog
  // while no main form exists.
  int showUserMessage(const char16_t *content, const char16_t *caption, ZRTDInfo *extras,
                      const char16_t *instruction, unsigned flags) override;

  // The program's list of text encodings, built by the post-create set-up.
  const std::vector<TextEncodingEntry>& textEncodings() override;

  // --- validator messages and the results pane ---
  void updateMessages(fileinfoclass &document) override;
  void refreshLineHighlights(fileinfoclass &document) override;
  void clearResultsList(fileinfoclass &document) override;
  bool resultsListShowsOther(const fileinfoclass &document) override;
  void clearViewHighlights(fileinfoclass &document) override;
};
