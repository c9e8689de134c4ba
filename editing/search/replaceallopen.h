// Replace in All Open Documents as a plain loop over a small host: each open document is shown
// in turn, the first writable one runs the replace dialog and the others take the same
// arguments, with an optional question between documents and a summary kept for later.
#pragma once

#include "platform/qt/edit/searchdialogoptions.h"

#include <cstdint>
#include <optional>
#include <string>

class QWidget;
class fileinfoclass;

namespace vlm {
class EditView;
} // namespace vlm

// Option bit of the interface word "Flags3": ask between documents and show each result.
inline constexpr uint32_t kIfaceDisplayContinueMessage = 0x8000;

// What the loop needs of the main form.
class ReplaceAllOpenHost {
public:
  virtual ~ReplaceAllOpenHost() = default;
  virtual int openDocumentCount() = 0;
  // Shows the document of tab index on the current tab control (selectTabWithIndex, 0x40006).
  virtual void selectTabAt(int index) = 0;
  virtual fileinfoclass *currentDocument() = 0;
  // The document of tab index on the current tab control, without selecting it.
  virtual fileinfoclass *documentOfTab(int index) = 0;
  virtual vlm::EditView *currentView() = 0;
  // The replace dialog over the current view, caption "Replace Text": 0 found, 1 not found,
  // 2 cancelled.
  virtual int runReplaceDialog(vlm::SearchDialogOptions &options) = 0;
  // Status line; kind as SetStatusText takes it.
  virtual void setStatusText(const std::u16string &text, unsigned kind) = 0;
  // The summary as an information dialog without the status line.
  virtual void showSummary(const std::u16string &summary, const char16_t *instruction) = 0;
  // The interface word "Flags3".
  virtual uint32_t &interfaceFlags3() = 0;
  // Shows a document again (selectTab, flags 6).
  virtual void reselect(fileinfoclass *document) = 0;
  // Whom the questions belong to (may be null).
  virtual QWidget *dialogOwner() = 0;
};

// Runs the command. The summary of a run that was not cancelled is returned for the form to keep;
// nothing when the run was cancelled or could not start.
std::optional<std::u16string> ReplaceInAllOpenDocuments(ReplaceAllOpenHost &host, vlm::SearchDialogOptions &options);

// "Replace results." or "The replace results are..." under "Velmora: Replace Results".
inline constexpr const char16_t *kReplaceResultsCaption = u"Velmora: Replace Results";
