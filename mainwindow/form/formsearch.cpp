// The Search menu as the form runs it: Find, Replace, F3, Replace in All Open Documents and its
// options. The dialog is the edit layer's; the replace-all loop and the texts are in
// editing/search.
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"

#include "app/dialogs/dialogseam.h"
#include "app/dialogs/taskdialog.h"
#include "editing/search/replaceallopen.h"
#include "editing/search/searchtexts.h"
#include "mainwindow/panes/panelinks.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/edit/searchdialog.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QApplication>

namespace {

constexpr unsigned kMessageInformation = 0x2;   // ShowUserMessage flags
constexpr unsigned kMessageNoStatus = 0x100;
constexpr unsigned kMessageNoDialog = 0x200;
constexpr unsigned kReplaceAllTabSelection = 0x40006;  // selectTabWithIndex while replacing in all
constexpr unsigned kReselectStartTab = 6;              // selectTab after replacing in all
constexpr unsigned kConfirmQuestion = 0x10023;         // Yes, No and Cancel with the question icon
constexpr int kIdYes = 6, kIdNo = 7, kIdAll = 100;

// The form's side of Replace in All Open Documents.
class FormReplaceAllHost : public ReplaceAllOpenHost {
public:
  explicit FormReplaceAllHost(TVLMQEForm &form) : form_(form) {}

  int openDocumentCount() override
  {
    DocumentList *documents = form_.Panes()->documents();
    int n = 0;
    // Counts only non-null entries up to logicalLength; a missing document list counts as 0.
    for (unsigned i = 0; documents && i < documents->logicalLength(); ++i)
      n += documents->getPointer(i) ? 1 : 0;
    return n;
  }
  void selectTabAt(int index) override
  {
    DocumentTabs &tabs = form_.Panes()->tabs();
    tabs.selectTabWithIndex(tabs.GetCurrentTabControl(), index, nullptr, kReplaceAllTabSelection);
  }
  fileinfoclass *currentDocument() override { return form_.Panes()->tabs().GetCurrentDocument(); }
  fileinfoclass *documentOfTab(int index) override
  {
    return GetTabFileInfo(form_.Panes()->tabs().GetCurrentTabControl(), index);
  }
  vlm::EditView *currentView() override { return form_.CurrentEditView; }
  int runReplaceDialog(vlm::SearchDialogOptions &options) override
  {
    return form_.RunSearchDialog(u"Replace Text", form_.CurrentEditView, options, true);
  }
  void setStatusText(const std::u16string &text, unsigned kind) override { form_.SetStatusText(text.c_str(), kind); }
  void showSummary(const std::u16string &summary, const char16_t *instruction) override
  {
    form_.ShowUserMessage(summary.c_str(), kReplaceResultsCaption, nullptr, instruction,
                          kMessageInformation | kMessageNoStatus);
  }
  // Returns a reference, so the replace loop reads and changes the flags word in place.
  uint32_t &interfaceFlags3() override { return *formstate::interfaceFlags3Word(); }
  void reselect(fileinfoclass *document) override
  {
    DocumentTabs &tabs = form_.Panes()->tabs();
    tabs.selectTab(tabs.GetCurrentTabControl(), document, nullptr, kReselectStartTab);
  }
  QWidget *dialogOwner() override { return &form_; }

private:
  TVLMQEForm &form_;
};

// The commands act on the focused edit view once start-up has finished.
EditViewWidget *searchTarget(const TVLMQEForm &form)
{
  // Before start-up finishes or while closing, this yields null and every command using it returns
  // without acting.
  if (!formstate::startupFinished() || formstate::closing())
    return nullptr;
  return form.GetFocusedEditView();
}

// A regular expression too complex for a line: said instead of "not found".
void showSearchGaveUp(TVLMQEForm &form, EditViewWidget *view)
{
  // The message text is built from the line where the last run gave up.
  form.ShowUserMessage(vlm::searchGaveUpText(view->lastSearchRun().gaveUpLine).c_str(), u"Velmora: Search Gave Up",
                       nullptr, u"The search gave up.", kMessageInformation);
}

} // namespace

// Fills in the dialog's hooks: the modal run goes through dialogSeam, and the beep uses the form's
// beep member when set, else QApplication::beep. The returned code, such as sdNotFound, sdGaveUp
// or sdCancelled, comes straight from ExecuteSearchDialog.
int TVLMQEForm::RunSearchDialog(const char16_t *caption, EditViewWidget *view, vlm::SearchDialogOptions &options,
                                bool replace)
{
  vlm::SearchDialogHooks hooks;
  hooks.runModal = [](QDialog &dialog) { return dialogSeam().runModal(dialog); };
  hooks.beep = [this] {
    if (beep)
      beep();
    else
      QApplication::beep();
  };
  hooks.confirmReplace = [](vlm::EditView &shown) {
    ZRTDInfo extras;
    extras.addCustomButton(u"&All");
    // For a search of "foo" this reads "Replace this occurrence of 'foo'?".
    const std::u16string content = u"Replace this occurrence of '" + shown.searchArguments().search + u"'?";
    switch (ShowTaskDialog(&shown, content.c_str(), u"Velmora: Confirm Replace", kConfirmQuestion,
                           u"Replace this occurrence?", &extras)) {
    case kIdYes:
      return vlm::ConfirmReplaceAnswer::Yes;
    case kIdNo:
      return vlm::ConfirmReplaceAnswer::No;
    case kIdAll:
      return vlm::ConfirmReplaceAnswer::All;
    // Any other result, including closing the dialog, counts as Cancel.
    default:
      return vlm::ConfirmReplaceAnswer::Cancel;
    }
  };
  return vlm::ExecuteSearchDialog(QString::fromStdU16String(caption), view, options, replace, hooks);
}

int TVLMQEForm::ShowSearchNotFound(EditViewWidget *view, int mode)
{
  // Only mode 1 shows a message; the result is always 0.
  if (mode != 1 || !view)
    return 0;
  // A Replace All from the cursor says where it looked when the rest of the text has matches.
  const vlm::SearchArguments &args = view->searchArguments();
  // When matchBeyondCursor is set, the text names the search direction; the bool passed is true
  // for a forward search.
  const std::u16string content =
      view->lastSearchRun().matchBeyondCursor
          ? searchNotFoundFromCursorText(args.search, args.direction == vlm::SearchDirection::Forward)
          : searchNotFoundText(args.search);
  ShowUserMessage(content.c_str(), u"Velmora: Not Found", nullptr, u"Search string not found.", kMessageInformation);
  return 0;
}

// Copies this view's search, replace, options and direction to the other editor pane, but only
// when any of the four differ, so a later Find Again in either pane uses the last search. A view
// that is neither pane copies to LMDEdit1.
void TVLMQEForm::SyncSearchArguments(EditViewWidget *view)
{
  if (!view)
    return;
  EditViewWidget *other = view == LMDEdit1 ? LMDEdit2 : LMDEdit1;
  if (!other || other == view)
    return;
  const vlm::SearchArguments &mine = view->searchArguments();
  const vlm::SearchArguments &theirs = other->searchArguments();
  if (mine.search != theirs.search || mine.replace != theirs.replace || mine.options != theirs.options ||
      mine.direction != theirs.direction)
    other->assignSearchReplaceArgs(*view);
}

void TVLMQEForm::SearchFindClick()
{
  EditViewWidget *view = searchTarget(*this);
  if (!view)
    return;
  const int result = RunSearchDialog(u"Find Text", view, SearchOptionsRecord, false);
  if (result == vlm::sdNotFound)
    ShowSearchNotFound(view, 1);
  if (result == vlm::sdGaveUp)
    showSearchGaveUp(*this, view);
  // Even a search that found nothing is synced; only a cancelled dialog is not.
  if (result != vlm::sdCancelled)
    SyncSearchArguments(view);
}

void TVLMQEForm::SearchReplaceClick()
{
  EditViewWidget *view = searchTarget(*this);
  // Replace needs a view that CheckViewEditable accepts.
  if (!view || !CheckViewEditable(view, 0))
    return;
  const int result = RunSearchDialog(u"Replace Text", view, SearchOptionsRecord, true);
  if (result == vlm::sdNotFound) {
    ShowSearchNotFound(view, 1);
    return;
  }
  if (result == vlm::sdGaveUp) {
    showSearchGaveUp(*this, view);
    return;
  }
  std::u16string message;
  int n = 0;
  if (result == vlm::sdCancelled) {
    message = u"Replace cancelled.";
  } else {
    SyncSearchArguments(view);
    // A negative count leaves the message empty, so nothing is shown.
    n = SearchOptionsRecord.LastNumberOfReplacements;
    if (n >= 0)
      message = replacementsMadeText(n);
  }
  if (!message.empty())
    ShowUserMessage(message.c_str(), kReplaceResultsCaption, nullptr, u"Replace results.",
                    n > 0 ? kMessageInformation : kMessageNoDialog);
}

void TVLMQEForm::SearchFindAgainClick()
{
  EditViewWidget *view = searchTarget(*this);
  if (!view)
    return;
  // With no search text there is nothing to repeat, so the command does nothing.
  if (view->searchArguments().search.empty())
    return;
  bool found = false;
  // An open find continues with searchNext and an open replace with replaceNext. Any other state
  // starts afresh from the stored arguments.
  switch (view->searchState()) {
  case vlm::stInSearch:
    found = view->searchNext();
    break;
  case vlm::stInReplace:
    found = view->replaceNext();
    break;
  default:
    found = view->searchFirst(view->searchArguments());
    break;
  }
  // Past the last match the user is told, as Find tells it; a search the user stopped says nothing.
  if (view->lastSearchRun().gaveUpLine >= 0)
    showSearchGaveUp(*this, view);
  else if (!found && !view->lastSearchRun().cancelled)
    ShowSearchNotFound(view, 1);
}

void TVLMQEForm::SearchReplaceAllOpenClick()
{
  if (!formstate::startupFinished() || formstate::closing() || !Panes() || !CurrentEditView)
    return;
  FormReplaceAllHost host(*this);
  // The summary is stored only when one is returned; otherwise the previous one stays for View
  // Last Results.
  if (std::optional<std::u16string> summary = ReplaceInAllOpenDocuments(host, SearchOptionsRecord))
    LastReplaceAllSummary.setString(summary->c_str());
}

void TVLMQEForm::ViewLastReplaceAllOpenResultsClick()
{
  if (!LastReplaceAllSummary.isEmpty())
    ShowUserMessage(LastReplaceAllSummary.toU16String().c_str(), kReplaceResultsCaption, nullptr,
                    u"Replace results.", kMessageInformation | kMessageNoStatus);
  else
    ShowUserMessage(u"No results available.", u"Velmora: Not Available", nullptr, u"No results available.",
                    kMessageInformation);
}

void TVLMQEForm::SearchDisplayContinueMessageClick()
{
  *formstate::interfaceFlags3Word() ^= kIfaceDisplayContinueMessage;
  SearchReplaceIInAllOptionsPopup();
}

void TVLMQEForm::SearchReplaceIInAllOptionsPopup()
{
  // A missing action is skipped; otherwise the check mark follows the flag bit.
  if (QAction *item = action("SearchDisplayContinueMessage"))
    item->setChecked(*formstate::interfaceFlags3Word() & kIfaceDisplayContinueMessage);
}
