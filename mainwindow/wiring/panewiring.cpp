// Panes and documents: the run state's owning lists, the form's panes with opening and saving,
// file types with their schemes, the File commands and the documents the command queue opens.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/panes/longlinenotice.h"
#include "mainwindow/panes/panelinks.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/apphooks.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/filetypes/parserclass.h"
#include "editing/flash/flashlines.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <QTabBar>

#include <memory>

namespace {

// Each call returns a new, separate list, marked with setOwnsItems(true) before any item goes in.
template <typename T>
std::shared_ptr<PointerArrayManagerT<T>> owningList()
{
  auto list = std::make_shared<PointerArrayManagerT<T>>();
  list->setOwnsItems(true);
  return list;
}

// Null when prg is null, so each caller checks the result before use.
volatileclass* runState()
{
  return prg ? prg->runState : nullptr;
}

// Null when there is no form or its Panes() returns null; every caller then skips its work.
DocumentTabs* formTabs()
{
  return VLMQEForm && VLMQEForm->Panes() ? &VLMQEForm->Panes()->tabs() : nullptr;
}

// The document shown by a tab control's current tab; null: the current tab control.
fileinfoclass* shownDocument(QTabBar* tabControl)
{
  DocumentTabs* tabs = formTabs();
  if (!tabControl && tabs)
    tabControl = tabs->GetCurrentTabControl();
  // No document when no tab control can be found, when the control belongs to no pane, or when it
  // has no current tab (currentIndex() is -1 for an empty QTabBar).
  if (!tabControl || !paneOfTabControl(tabControl) || tabControl->currentIndex() < 0)
    return nullptr;
  return GetTabFileInfo(tabControl, tabControl->currentIndex());
}

// The caller only gets here when form.Panes() is non-null. The lambdas capture the DocumentTabs
// and DocumentFiles inside that FormPanes by reference, so they stay valid only while the form
// keeps its panes.
void attachFileCommands(TVLMQEForm& form)
{
  FormPanes& panes = *form.Panes();
  DocumentTabs& tabs = panes.tabs();
  DocumentFiles& files = panes.files();
  // The Save commands, like the others, wait until start-up has finished.
  auto saveCurrent = [&tabs, &files](unsigned flags) {
    if (!formstate::startupFinished())
      return;
    // With no current document the save does nothing; otherwise the document is saved through the
    // current tab control.
    if (fileinfoclass* document = tabs.GetCurrentDocument())
      files.SaveFileTab(tabs.GetCurrentTabControl(), document, flags);
  };
  form.AttachCommand("FileNew", [&tabs] { tabs.FileNewClick(); });
  form.AttachCommand("FileOpen", [&files] { files.OpenFileDialogAndOpen(false, nullptr, 0, -1, nullptr); });
  // Differs from FileOpen only in the first two arguments, true and 1 instead of false and 0.
  form.AttachCommand("FileOpenWithEncoding", [&files] { files.OpenFileDialogAndOpen(true, nullptr, 1, -1, nullptr); });
  form.AttachCommand("FileSave", [saveCurrent] { saveCurrent(0); });
  form.AttachCommand("EditorPopupSave", [saveCurrent] { saveCurrent(0); });
  // The Save variants differ only in flags: 0 for a plain save, kSaveAs, kSaveAs with
  // kSaveWithEncoding added, or kSaveCopy alone.
  form.AttachCommand("FileSaveAs", [saveCurrent] { saveCurrent(kSaveAs); });
  form.AttachCommand("FileSaveWithEncoding", [saveCurrent] { saveCurrent(kSaveAs | kSaveWithEncoding); });
  form.AttachCommand("FileSaveCopy", [saveCurrent] { saveCurrent(kSaveCopy); });
  form.AttachCommand("FileSaveAll", [&files] {
    if (formstate::startupFinished())
      files.SaveALLFiles();
  });
  // Unlike the Save commands, the Close and View commands go straight to DocumentTabs with no
  // start-up check here.
  form.AttachCommand("FileClose", [&tabs] { tabs.FileCloseClick(); });
  form.AttachCommand("EditorPopupClose", [&tabs] { tabs.FileCloseClick(); });
  form.AttachCommand("FileCloseAll", [&tabs] { tabs.FileCloseAllClick(); });
  form.AttachCommand("FileCloseComplete", [&tabs] { tabs.FileCloseCompleteClick(); });
  form.AttachCommand("ViewNextDocument", [&tabs] { tabs.ViewNextDocumentClick(); });
  form.AttachCommand("ViewPreviousDocument", [&tabs] { tabs.ViewPreviousDocumentClick(); });
  form.AttachCommand("ViewFirstDocument", [&tabs] { tabs.FirstTabBtnClick(); });
  form.AttachCommand("ViewLastDocument", [&tabs] { tabs.LastTabBtnClick(); });
}

} // namespace

void installPaneWiring(MainFormHooks& form, AppHooks& app)
{
  // The earlier handler runs first; then the documents, panes and file-types fields each get a new
  // owning list, and flashLines a new list. Anything the earlier handler set in these fields is
  // replaced.
  app.createRunStateParts = [previous = app.createRunStateParts](volatileclass& state) {
    if (previous)
      previous(state);
    state.documents = owningList<fileinfoclass>();
    state.panes = owningList<tabinfoclass>();
    state.fileTypes = owningList<parserclass>();
    state.flashLines = MakeFlashLineList();
  };

  // The FormPanes is built against this form and handed to it through SetPanes, which takes the
  // unique_ptr.
  form.buildPanes = [](TVLMQEForm& f) { f.SetPanes(std::make_unique<FormPanes>(f)); };
  form.longLineNotice = [](TVLMQEForm&) {
    if (DocumentTabs* tabs = formTabs())
      ShowLongLineNotice(tabs->GetCurrentDocument());
  };
  // Skipped when there is no run state or no file-type list. The types are loaded before their
  // schemes, which also get the form's MasterEditDocument. Only then are the file-type hooks
  // installed.
  form.loadFileTypes = [](TVLMQEForm& f) {
    volatileclass* state = runState();
    if (!state || !state->fileTypes)
      return;
    LoadFileTypes(state->fileTypes.get());
    LoadParserSchemes(state->fileTypes.get(), f.MasterEditDocument);
    InstallFileTypeHooks();
  };
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    if (f.Panes())
      attachFileCommands(f);
  };
  form.updateTabControls = [](TVLMQEForm&) {
    if (DocumentTabs* tabs = formTabs())
      tabs->UpdateTabControls();
  };

  // On false the document is null and name, modified and readOnly are left as they were. A
  // document without an editDocument reports neither modified nor read-only.
  form.tabDocument = [](QTabBar* tabControl, fileinfoclass*& document, std::u16string& name, bool& modified,
                        bool& readOnly) {
    document = shownDocument(tabControl);
    if (!document)
      return false;
    StrStoreW text;
    name = document->GetName(text, 0x200).toU16String();
    modified = document->editDocument && document->editDocument->isModified();
    readOnly = document->editDocument && document->editDocument->isReadOnly();
    return true;
  };
  // Returns false and leaves facts untouched when there is no current document. The undo and redo
  // facts only tell whether a previous or next version pointer is set.
  form.currentDocumentFacts = [](MainFormHooks::DocumentFacts& facts) {
    DocumentTabs* tabs = formTabs();
    fileinfoclass* document = tabs ? tabs->GetCurrentDocument() : nullptr;
    if (!document)
      return false;
    facts.blank = IsDocumentBlank(document->editDocument);
    facts.hasUndoVersion = document->previousVersion != nullptr;
    facts.hasRedoVersion = document->nextVersion != nullptr;
    facts.canReload = document->CanReload();
    facts.editable = document->IsEditable();
    return true;
  };
  // With no run state this answers true, as if every document were unmodified.
  form.allDocumentsUnmodified = [] {
    volatileclass* state = runState();
    return !state || AreAllDocumentsUnmodified(state->documents.get());
  };

  // A document handed to this instance or named on its command line: code page detected, no
  // further flags but the one the queue gives every such document.
  form.openDocument = [](const std::u16string& path) {
    // Without a form or its panes the path is dropped silently.
    if (VLMQEForm && VLMQEForm->Panes())
      VLMQEForm->Panes()->addNewFileTab(nullptr, path, -1, kAddDownloadHttp);
  };
}
