// The main form's validation commands: Validate (F6) with its checks and the results pane
// follow-up, Validate All with its summary, the status-line counts and next/previous message.
#include "mainwindow/form/vlmqeform.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/taskdialog.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/toolsclass.h"
#include "foundation/exception.h"
#include "foundation/ui/windowcontrol.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/results/resultspane.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/engineloader.h"
#include "validation/jobs/validatedocument.h"
#include "validation/jobs/validationjob.h"
#include "validation/jobs/validationsummary.h"
#include "validation/messages/messageengine.h"
#include "validation/messages/validatormessages.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>

namespace {

// What a validation needs of the main window.
class FormValidationHost : public ValidationHost {
public:
  // Each host holds the form by reference and is built on the stack for a single ValidateDocument
  // call, so it never outlives the form it reports to.
  explicit FormValidationHost(TVLMQEForm &form) : form_(form) {}
  void setStatusText(const char16_t *text, unsigned flags) override { form_.SetStatusText(text, flags); }
  // The engine configuration is loaded lazily, only while the handle is negative and a run state
  // exists. When prg or its run state is missing, the negative handle is returned as it is.
  int configuration() override
  {
    if (formstate::configHandle() < 0 && prg && prg->runState) {
      try {
        loadDLLConfig(*prg->runState);
      } catch (const Exception &) {
        return -1; // the engine cannot be used; the run then fails as any failed run
      }
    }
    return formstate::configHandle();
  }
  intptr_t ownerWindow() override { return static_cast<intptr_t>(form_.winId()); }
  void showMessageCounts() override { form_.ShowMessageCounts(0); }
  void reportEngineFailure(unsigned reportBit) override { ReportEngineFailure(reportBit); }
  // The path is kept only when tool settings exist; without them it is dropped silently.
  void setLastValidatedFile(const std::u16string &path) override
  {
    if (prg && prg->toolSettings)
      prg->toolSettings->lastValidatedFile.setString(path.c_str());
  }

private:
  TVLMQEForm &form_;
};

interfaceclass *interfaceSettings() { return prg ? prg->interfaceSettings : nullptr; }

fileinfoclass *currentDocumentOf(const TVLMQEForm &form)
{
  ResultsPane *pane = ResultsPane::of(form);
  return pane ? pane->currentDocument() : nullptr;
}

// A missing pane, documents link or list all count as zero documents, so the one-open-document
// question in validateCurrentDocument is then never asked.
int openDocumentCount(const TVLMQEForm &form)
{
  ResultsPane *pane = ResultsPane::of(form);
  DocumentList *documents = pane && pane->links.documents ? pane->links.documents() : nullptr;
  return documents ? static_cast<int>(documents->getCount()) : 0;
}

// Runs an attached command as its menu item would.
void runCommand(TVLMQEForm &form, const char *name)
{
  QAction *item = form.action(name);
  // A missing action or an unattached command returns quietly, so callers need not check either
  // one first.
  if (!item || !form.CommandAttached(name))
    return;
  // QAction::trigger is ignored on a disabled action, so the action is enabled just for the call
  // and its previous state is then put back.
  const bool enabled = item->isEnabled();
  item->setEnabled(true);
  item->trigger();
  item->setEnabled(enabled);
}

// View > Results, or (while that command is not there) the pane shown and its option set.
void showResultsPane(TVLMQEForm &form)
{
  if (form.CommandAttached("ViewResults")) {
    runCommand(form, "ViewResults");
    return;
  }
  // Without the command, the shown bit is set before applyViewOptions runs, so the hook already
  // sees the pane as shown; the panel widget is then shown itself.
  if (interfaceclass *settings = interfaceSettings())
    settings->Flags40 |= kResultsPaneShown;
  if (mainFormHooks().applyViewOptions)
    mainFormHooks().applyViewOptions(form, 0);
  if (form.ResultsPanel)
    form.ResultsPanel->show();
}

// Validates the current document (ValidateIt with flag 1). Returns ValidateIt's answer; the
// validation's own answer goes to validation (untouched when none ran).
int validateCurrentDocument(TVLMQEForm &form, unsigned flags, int mode, int &validation)
{
  // A missing current document and a blank one are treated alike: a message, then 1, which makes
  // ValidateIt return 1 before any further step.
  fileinfoclass *document = currentDocumentOf(form);
  const unsigned byProgram = flags & kValidateByProgram;
  if (!document || IsDocumentBlank(document->editDocument)) {
    if (byProgram) {
      // Nobody asked: nothing to offer, only to say, and without the keyboard.
      form.ShowUserMessage(
          u"Please select a different document, open a document, or create a new document and try again.",
          u"Velmora: Empty Document", nullptr, u"The current document is empty and cannot be validated.",
          2 | kUserMessageWithoutFocus);
    } else if (openDocumentCount(form) == 1) {
      // This question is asked only when exactly one document is open; File Open runs only on
      // answer 6, and any other answer just returns 1.
      const int answer = form.ShowUserMessage(
          u"The current document is empty and cannot be validated. Would you like to open a document to validate "
          u"now?",
          u"Velmora: Open Document Now?", nullptr, u"Open a document now?", 4);
      if (answer == 6)
        runCommand(form, "FileOpen");
    } else {
      form.ShowUserMessage(
          u"Please select a different document, open a document, or create a new document and try again.",
          u"Velmora: Empty Document", nullptr, u"The current document is empty and cannot be validated.", 2);
    }
    return 1;
  }
  // Bit 4 of flags picks job flags 0x60 instead of 0x40; the mode goes to ValidateDocument
  // unchanged.
  const unsigned jobFlags = (flags & 4) ? 0x60 : 0x40;
  document->GetFileType(2);
  if (form.MessagesPanel)
    form.MessagesPanel->setText(QStringLiteral("Validating..."));
  FormValidationHost host(form);
  validation = ValidateDocument(host, document, mode, jobFlags);
  // A failed run still returns 0, not 1, so in ValidateIt a flag-2 validation can still follow.
  if (validation < 0) {
    if (form.MessagesPanel)
      form.MessagesPanel->setText(QStringLiteral("A problem occurred."));
    return 0;
  }
  // The pane is brought up only when it is not already shown; it is then refreshed for this
  // document with flag 4.
  if (!(formstate::flags40() & kResultsPaneShown))
    showResultsPane(form);
  ResultsPane *pane = ResultsPane::of(form);
  if (pane && pane->links.refreshResultsPane)
    pane->links.refreshResultsPane(document, 4);
  // If counter 8192 is positive, first is 6, which has bit 2 set, and GoToNextMessage passes that
  // bit to NextMessageIndex; otherwise 5 leaves it clear. The caller's 0x40 bit (no editor focus
  // after selecting) and the by-program bit pass through.
  const unsigned first = document->GetInteger(8192) > 0 ? 6 : 5;
  form.GoToNextMessage(nullptr, first | (flags & 0x40) | byProgram);
  return 0;
}

} // namespace

// Returns -2 while closing, 1 when the current document was empty (after its message), and 0
// otherwise, including after a failed validation. Flag 2 with a null document throws.
int TVLMQEForm::ValidateIt(QObject *sender, fileinfoclass *document, unsigned flags, int mode)
{
  (void)sender;
  if (formstate::closing())
    return -2;
  WindowControl hourglass(0x1, nullptr);
  hourglass.setScreenCursor(vlm::crHourGlass);
  int validation = 0;
  // Validating a given document always counts as a program request, so its empty-document notice
  // takes no keyboard focus.
  if (flags & 2)
    flags |= kValidateByProgram;
  const unsigned byProgram = flags & kValidateByProgram;
  if (flags & 1) {
    if (validateCurrentDocument(*this, flags, mode, validation) == 1)
      return 1;
  }
  if (flags & 2) {
    if (!document)
      throw Exception(u"TVLMQEForm::ValidateIt(): ficptr is NULL");
    // A given document that is the current one goes through validateCurrentDocument, keeping the
    // 0x40 bit, for the pane and status follow-up. Any other document is validated directly with
    // kValidateNoCounts, and its answer is discarded.
    if (document == currentDocumentOf(*this)) {
      if (validateCurrentDocument(*this, ((flags & 0x40) ? 0x41 : 1) | byProgram, mode, validation) == 1)
        return 1;
    } else {
          FormValidationHost host(*this);
      ValidateDocument(host, document, mode, ((flags & 4) ? 0x60 : 0x40) | kValidateNoCounts);
    }
  }
  return 0;
}

// Each listed document is validated in turn and its answer, errors and warnings are tallied. The
// document current at the start is then selected again, and the summary is shown only if its
// option is on and bit 1 of flags is clear.
void TVLMQEForm::ValidateAll(QObject *sender, unsigned flags)
{
  (void)sender;
  ResultsPane *pane = ResultsPane::of(*this);
  if (formstate::closing() || !pane || !pane->links.documents)
    return;
  WindowControl hourglass(0x1, nullptr);
  hourglass.setScreenCursor(vlm::crHourGlass);
  interfaceclass *settings = interfaceSettings();
  const bool summary = settings && (settings->Flags4 & kValidateAllSummary) && !(flags & 1);
  ValidateAllTally tally;
  fileinfoclass *start = pane->currentDocument();
  DocumentList *documents = pane->links.documents();
  for (unsigned i = 0; documents && i < documents->getCount(); ++i) {
    fileinfoclass *document = documents->getPointer(i);
    if (!document)
      continue;
    // Documents that are neither HTML nor validated are counted as skipped and never selected.
    if (!document->IsHTMLOrValidated()) {
      tally.skipped();
      continue;
    }
    // A document changed on disk is selected first, so the changed-on-disk handling runs.
    if (document->CheckFileChanged(0) == 1 && pane->links.selectDocument)
      pane->links.selectDocument(*document, 0x40000);
    // Painting at once puts the newly selected document on screen while it is being validated.
    repaint();
    // answer starts as kRunFailed, so an empty current document (which leaves it untouched) is
    // tallied as a failed run.
    int answer = kRunFailed;
    if (document == pane->currentDocument()) {
      // Flag 5 includes bit 4, so the current document gets job flags 0x60; other documents get
      // 0x28 directly.
      if (validateCurrentDocument(*this, 5 | (flags & kValidateByProgram), kModeNone, answer) == 1)
        answer = kRunFailed;
    } else {
          FormValidationHost host(*this);
      answer = ValidateDocument(host, document, kModeNone, 0x28);
    }
    int errors = 0, warnings = 0;
    // Counts are read only after a successful run; a failed one is tallied with zero errors and
    // zero warnings.
    if (answer >= 0) {
      document->UpdateMessages(8);
      errors = document->messageCounters[kCounterErrors];
      warnings = document->messageCounters[kCounterWarnings];
    }
    tally.add(answer, errors, warnings);
  }
  if (start && start != pane->currentDocument() && pane->links.selectDocument)
    pane->links.selectDocument(*start, 0);
  // The engine log is flushed once, after every document, rather than after each run.
  if (const auto *engine = MessageEngine())
    engine->VLMSetInteger3(vlm::engineapi::kGlobalFlushLog, 1);
  ShowMessageCounts(0);
  if (!summary)
    return;
  // The "Show these results" box starts checked; if the user unchecks it, the summary option is
  // cleared, so later runs of Validate All show no summary.
  ZRTDInfo extras;
  extras.verifyText.setString(u"Show these results");
  extras.flags |= ZRTD_VERIFY_CHECKED;
  const std::u16string content = tally.summaryText();
  ShowTaskDialog(this, content.c_str(), u"Velmora: Validate All Results", 0x10040,
                 u"The 'validate all' results are...", &extras);
  if (!(extras.flags & ZRTD_VERIFY_CHECKED) && interfaceSettings())
    interfaceSettings()->Flags4 &= ~kValidateAllSummary;
}

// Returns 1 while closing, 2 without a current document, and 0 otherwise. A resultHandle of -1
// means the document keeps no result.
int TVLMQEForm::ShowMessageCounts(unsigned flags)
{
  (void)flags;
  if (formstate::closing())
    return 1;
  fileinfoclass *document = currentDocumentOf(*this);
  if (!document)
    return 2;
  if (document->resultHandle == -1) {
    // Counts of results that are gone go too, however recently they were shown.
    if (!ClearStatusTextIf(shownCounts_))
      SetStatusText(nullptr, kStatusClear);
    return 0;
  }
  // The engine's own counts of the kept result.
  namespace api = vlm::engineapi;
  DocumentServices &engine = documentServices();
  const int handle = document->resultHandle;
  const std::u16string text =
      MessageCountsText(engine.engineInteger(handle, api::kResultErrors), engine.engineInteger(handle, api::kResultWarnings),
                        engine.engineInteger(handle, api::kResultMessageCount),
                        engine.engineInteger(handle, api::kResultCommentCount));
  // shownCounts_ changes only when SetStatusText returns 1, so a later ClearStatusTextIf matches
  // only text that actually reached the status line.
  if (SetStatusText(text.c_str(), kStatusSuccess) == 1)
    shownCounts_ = text;
  return 0;
}

int TVLMQEForm::GoToNextMessage(QObject *sender, unsigned flags)
{
  ResultsPane *pane = ResultsPane::of(*this);
  if (!pane)
    return -1;
  fileinfoclass *document = pane->currentDocument();
  // With no result to step through, a validation is started instead and 1 is returned; a
  // successful validation then calls this method itself through validateCurrentDocument.
  if (!document || document->resultHandle == -1) {
    ValidateIt(sender, nullptr, (flags & 0x40) ? 0x41 : 1, kModeNone);
    return 1;
  }
  if (!pane->MessagesSheetShown()) {
    pane->ShowMessagesSheet();
    // Re-entered with the same flags, so the rows are read from the sheet that is now showing.
    return GoToNextMessage(sender, flags);
  }
  const int count = pane->itemCount();
  if (count == 0) {
    ShowNotAvailableMessage(1 | ((flags & kValidateByProgram) ? kNotAvailableByProgram : 0));
    return 2;
  }
  // Only errors and warnings are stopped at; flags bit 2 goes to NextMessageIndex unchanged.
  const int index = NextMessageIndex(count, pane->selectedIndex(), flags & 2, [pane](int i) {
    const msginfoclass *message = pane->messageAt(i);
    return message && (message->type == kMessageError || message->type == kMessageWarning);
  });
  // A negative index (no error or warning found) leaves the current selection as it is.
  if (index >= 0)
    pane->SelectIndex(index, !(flags & 0x40));
  return 0;
}

void TVLMQEForm::ViewNextMessageClick()
{
  if (formstate::startupFinished())
    GoToNextMessage(nullptr, 1);
}

void TVLMQEForm::ViewPreviousMessageClick()
{
  ResultsPane *pane = ResultsPane::of(*this);
  if (!formstate::startupFinished() || !pane)
    return;
  fileinfoclass *document = pane->currentDocument();
  if (!document || document->resultHandle == -1) {
    ToolsValidateClick();
    return;
  }
  if (!pane->MessagesSheetShown())
    pane->ShowMessagesSheet();
  const int count = pane->itemCount();
  if (count == 0) {
    ShowNotAvailableMessage(1);
    return;
  }
  // Unlike next, any row can be chosen here, not just errors and warnings, and focus always goes
  // to the editor.
  pane->SelectIndex(PreviousMessageIndex(count, pane->selectedIndex()), true);
}

void TVLMQEForm::ToolsValidateClick()
{
  if (formstate::startupFinished())
    ValidateIt(nullptr, nullptr, 1, kModeNone);
}

// Not gated on startup; ValidateAll itself returns while closing or when there is no documents
// list.
void TVLMQEForm::ToolsValidateAllClick() { ValidateAll(nullptr, 0); }
