// The results pane's commands: its popup menu and options, refresh and clear, copying messages
// to the clipboard, the placeholder's click, the page control and the pane's height.
#include "mainwindow/results/resultspane.h"

#include "app/core/prgclass.h"
#include "app/settings/interfaceclass.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "app/core/volatileclass.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/messages/messagetext.h"
#include "validation/messages/validatormessages.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>

namespace {

interfaceclass *interfaceSettings() { return prg ? prg->interfaceSettings : nullptr; }

// Flips the bit in the chosen settings word; does nothing when there are no settings.
void toggle(uint32_t interfaceclass::*word, uint32_t bit)
{
  if (interfaceclass *settings = interfaceSettings())
    settings->*word ^= bit;
}

// The hook is optional; without it the request is dropped.
void updateInterface(TVLMQEForm &form, unsigned requests)
{
  if (mainFormHooks().updateInterface)
    mainFormHooks().updateInterface(form, requests);
}

void setChecked(TVLMQEForm &form, const char *name, bool checked)
{
  if (QAction *item = form.action(name))
    item->setChecked(checked);
}

} // namespace

void ResultsPane::ResultsPageControlChange()
{
  // Ignored while the main form is being built, when tab changes come from setup rather than the
  // user.
  if (formstate::runFlags() & kRunMainFormUnderConstruction)
    return;
  // RefreshResults fills the list only if the messages sheet is now the current tab.
  RefreshResults(currentDocument(), 0x11);
  if (formstate::flags2V45() & kResultsSingleClickFocus)
    FocusCurrentEditView();
}

void ResultsPane::MessagesPanelClick()
{
  if (formstate::startupFinished())
    form_.ToolsValidateClick();
}

void ResultsPane::ResultsListRefreshClick()
{
  if (!formstate::startupFinished())
    return;
  if (links.refreshResultsPane)
    links.refreshResultsPane(currentDocument(), 0x27);
  FocusCurrentEditView();
}

void ResultsPane::ResultsListClearClick()
{
  if (fileinfoclass *document = currentDocument()) {
    // The status line is updated after ClearResults, so the counts of the cleared results are
    // removed too.
    document->ClearResults(3);
    // The counts of the results just cleared leave the status line.
    form_.ShowMessageCounts(0);
  }
  FocusCurrentEditView();
}

void ResultsPane::ResultsPopupCopyToClipboardClick() { ExportResults(2); }

void ResultsPane::ResultsPopupCopySelectedToClipboardInTextClick() { ExportResults(8); }

// Returns -1 without a current document, and 0 otherwise. Flag 2 exports with format 1 and flag 8
// with format 9; without either flag nothing is copied. Focus returns to the editor only after
// flag 2, so Ctrl+C in the list (flag 8) leaves focus there.
int ResultsPane::ExportResults(unsigned flags)
{
  fileinfoclass *document = currentDocument();
  if (!document)
    return -1;
  if (!(flags & (2 | 8)))
    return 0;
  document->UpdateMessages(8);
  StrStoreW name;
  document->GetName(name, 10);
  // The document's selected message, set when a message is shown, is passed along with the full
  // list.
  const auto *selected = static_cast<const msginfoclass *>(document->selectedMessage);
  ExportMessages(document->GetMessages(), selected, name.view(), (flags & 8) ? 9 : 1);
  if (!(flags & 8))
    FocusCurrentEditView();
  return 0;
}

void ResultsPane::ResultsWindowSelectBtnClick()
{
  // Each of these toggles flips one bit and then asks the form to refresh its interface with its
  // own request bit.
  toggle(&interfaceclass::Flags2V45, kResultsSelectSpan);
  updateInterface(form_, 0x1000);
}

void ResultsPane::ResultsWindowMsgSingleClickBtnClick()
{
  toggle(&interfaceclass::Flags2V45, kResultsSingleClickFocus);
  updateInterface(form_, 0x200);
}

void ResultsPane::ResultsPopupOptionsMsgWindowShowsAllClick() { toggle(&interfaceclass::Flags5, kMessageWindowShowsAll); }

void ResultsPane::ResultsPopupMenuPopup()
{
  fileinfoclass *document = currentDocument();
  auto *view = qobject_cast<vlm::EditView *>(form_.CurrentEditView);
  // Without an edit view the document counts as blank, so both validate items are disabled.
  const bool blank = !view || IsDocumentBlank(view->document());
  form_.SetCommandEnabled("ResultsPopupValidateHTML", !blank);
  form_.SetCommandEnabled("ResultsPopupValidateWithWizard", !blank);
  // The message options are not offered here: hide the submenu and the separator before it.
  if (QAction *options = form_.action("ResultsPopupMessageOptions")) {
    const QList<QAction *> items = form_.ResultsPopupMenu->actions();
    const qsizetype at = items.indexOf(options);
    options->setVisible(false);
    // Requiring an index above 0 skips both -1 (options not in the menu) and 0 (nothing before
    // it).
    if (at > 0 && items[at - 1]->isSeparator())
      items[at - 1]->setVisible(false);
  }
  // Leading separators go (they would open the menu with a line).
  while (!form_.ResultsPopupMenu->actions().isEmpty() && form_.ResultsPopupMenu->actions().front()->isSeparator())
    form_.ResultsPopupMenu->removeAction(form_.ResultsPopupMenu->actions().front());
  // Clear and copy are enabled only when the current document keeps a result; exporting links is
  // always disabled here.
  const bool results = document && document->resultHandle != -1;
  form_.SetCommandEnabled("ResultsListClear", results);
  form_.SetCommandEnabled("ResultsPopupCopyToClipboard", results);
  form_.SetCommandEnabled("ResultsPopupCopySelectedToClipboardInText", results);
  if (QAction *copy = form_.action("ResultsPopupCopyMessages"))
    copy->setEnabled(results);
  form_.SetCommandEnabled("ResultsPopupExportLinksAll", false);
  form_.SetCommandEnabled("ResultsPopupExportLinksBad", false);
}

void ResultsPane::ResultsPopupOptionsPopup()
{
  const interfaceclass *settings = interfaceSettings();
  setChecked(form_, "ResultsWindowSelectBtn", settings && (settings->Flags2V45 & kResultsSelectSpan));
  setChecked(form_, "ResultsWindowMsgSingleClickBtn", settings && (settings->Flags2V45 & kResultsSingleClickFocus));
  setChecked(form_, "ResultsPopupOptionsViewMessageWindow", settings && (settings->Flags3 & kViewMessageWindow));
  setChecked(form_, "ResultsPopupOptionsMsgWindowShowsAll", settings && (settings->Flags5 & kMessageWindowShowsAll));
  // Their twins on the Options menu.
  setChecked(form_, "OptionsSelectText", settings && (settings->Flags2V45 & kResultsSelectSpan));
  setChecked(form_, "OptionsSingleClickFocus", settings && (settings->Flags2V45 & kResultsSingleClickFocus));
  setChecked(form_, "OptionsMessageWindowShowsAll", settings && (settings->Flags5 & kMessageWindowShowsAll));
}

void ResultsPane::EditorResultsSplitterMoved()
{
  interfaceclass *settings = interfaceSettings();
  QSplitter *splitter = form_.EditorAndResultsPanel;
  if (!settings || formstate::closing() || !splitter || !form_.ResultsPanel || form_.ResultsPanel->isHidden())
    return;
  // The pane's height is clamped by ResultsPaneHeight and saved; if clamping changed it, the
  // editor gets the rest minus the handle, at least 1. For example, total 600, handle 5 and height
  // 150 give sizes 445 and 150.
  const int total = splitter->height();
  const int height = ResultsPaneHeight(form_.ResultsPanel->height(), total);
  settings->HorzSplit1Position = height;
  if (height != form_.ResultsPanel->height())
    splitter->setSizes({std::max(1, total - splitter->handleWidth() - height), height});
}
