// Undo and Redo Last Major Change: the document shown in the panes is swapped for the version
// kept before (or after) a processing tool's change, and the version asked about when the view
// has no undo (redo) of its own left.
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"

#include "app/dialogs/errorreports.h"
#include "app/dialogs/taskdialog.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

namespace {

constexpr unsigned kYesNoQuestion = 0x10024;           // ShowTaskDialog type: Yes and No, question icon
constexpr int kIdYes = 6;
constexpr unsigned kTabsKeepSelection = 0x8 | 0x2;     // UpdateForFileInfoChange: switch the tabs only
constexpr unsigned kRefreshShownResults = 2;           // RefreshResults: show the version's results

struct StepTexts {
  const char16_t *function;
  const char16_t *caption;
  const char16_t *loseInstruction;
  const char16_t *loseContent;
  const char16_t *loseFooter;
};

const StepTexts kUndoTexts{u"TVLMQEForm::EditUndoLastMajorChangeClick", u"Velmora: Undo?", u"Undo and lose changes?",
                           u"You will lose your changes if you undo. Do you still want to undo?",
                           u"You will lose your changes if you undo."};
const StepTexts kRedoTexts{u"TVLMQEForm::EditRedoLastMajorChangeClick", u"Velmora: Redo?", u"Redo and lose changes?",
                           u"You will lose your changes if you redo. Do you still want to redo?",
                           u"You will lose your changes if you redo."};

} // namespace

void TVLMQEForm::EditUndoLastMajorChangeClick()
{
  StepLastMajorChange(VersionStep::Undo);
}

void TVLMQEForm::EditRedoLastMajorChangeClick()
{
  StepLastMajorChange(VersionStep::Redo);
}

void TVLMQEForm::StepLastMajorChange(VersionStep step)
{
  if (formstate::closing() || !Panes())
    return;
  const StepTexts &texts = step == VersionStep::Undo ? kUndoTexts : kRedoTexts;
  DocumentTabs &tabs = Panes()->tabs();
  fileinfoclass *document = tabs.GetCurrentDocument();
  if (!document || !VersionFor(*document, step))
    return;
  if (document->editDocument && document->editDocument->isModified()) {
    ZRTDInfo extras;
    extras.setFooterWarning(texts.loseFooter, 0);
    if (ShowTaskDialog(this, texts.loseContent, texts.caption, kYesNoQuestion, texts.loseInstruction, &extras) != kIdYes)
      return;
  }
  // Every check comes before the first change: a refusal leaves list, panes and chain as they
  // were, so no version ends up with two owners or none.
  DocumentList *documents = Panes()->documents();
  PaneList *panes = Panes()->panes();
  if (!documents || documents->findPointer(document) < 0) {
    ReportFunctionError(-1, texts.function, u"could not get ficindex");
    return;
  }
  bool panesReady = panes != nullptr;
  for (unsigned i = 0; panes && i < panes->logicalLength(); ++i)
    if (tabinfoclass *pane = panes->getPointer(i); pane && pane->documents == documents && !pane->tabControl)
      panesReady = false;
  if (!panesReady) {
    ReportFunctionError(-1, texts.function, u"tabinfoclass::UpdateForFileInfoChange() failed");
    return;
  }
  fileinfoclass *version = StepDocumentVersion(*documents, *document, step);
  if (!version) {
    ReportFunctionError(-1, texts.function, u"ficptr->filearray->setPointer() failed");
    return;
  }
  if (tabinfoclass::UpdateForFileInfoChange(panes, version, document, documents, kTabsKeepSelection, tabs) != 0) {
    // The step back restores the slot and the links.
    StepDocumentVersion(*documents, *version, step == VersionStep::Undo ? VersionStep::Redo : VersionStep::Undo);
    ReportFunctionError(-1, texts.function, u"tabinfoclass::UpdateForFileInfoChange() failed");
    return;
  }
  version->SetSaved(false);
  tabinfoclass::ShowReplacement(panes, *document, documents, tabs);
  version->ApplyFileTypeAndScheme();
  Panes()->refreshResults(*version, kRefreshShownResults);
}

bool TVLMQEForm::OfferMajorChangeStep(VersionStep step)
{
  fileinfoclass *document = Panes() ? Panes()->tabs().GetCurrentDocument() : nullptr;
  const fileinfoclass *version = document ? VersionFor(*document, step) : nullptr;
  if (!version)
    return false;
  const bool undo = step == VersionStep::Undo;
  std::u16string content = undo ? u"Are you sure you want to undo " : u"Are you sure you want to redo ";
  if (!version->changeDescription.isEmpty())
    content += u"\"" + version->changeDescription.toU16String() + u"\"?";
  else
    content += undo ? u"the last major change or tool?" : u"the major change or tool?";
  const int answer = ShowTaskDialog(this, content.c_str(), undo ? u"Velmora: Undo?" : u"Velmora: Redo?", kYesNoQuestion,
                                    undo ? u"Undo the last major change or tool?" : u"Redo the major change or tool?",
                                    nullptr);
  if (answer == kIdYes)
    StepLastMajorChange(step);
  return true;
}
