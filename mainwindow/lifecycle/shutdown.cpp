// The shut-down sequence. Up to the point where the run state says "shutting down" it can still
// be refused and the program runs on unchanged; after it, every step runs even when an earlier
// save failed.
#include "mainwindow/lifecycle/shutdown.h"

#include "mainwindow/form/startupdelays.h"
#include "mainwindow/form/toolbarlayout.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/lifecycle/postcreateinit.h"
#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/dialogseam.h"
#include "app/dialogs/tipform.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "app/settings/settingsio.h"
#include "foundation/intstorew.h"
#include "foundation/ui/windowcontrol.h"
#include "platform/base/settings/storechangeset.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/http/httpclient.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/engine/enginelibrary.h"
#include "validation/engine/engineloader.h"
#include "validation/web/fileinfoextraclass.h"

#include <QApplication>
#include <QMenuBar>
#include <QTimer>

namespace {

// CloseALLFiles flags.
constexpr unsigned kCloseAskOnly = 0x10;
constexpr unsigned kCloseNoRefill = 0x8;
constexpr unsigned kCloseDiscard = 0x2;
// Closing every document after the questions were answered; bit 0x1 means nothing to CloseALLFiles.
constexpr unsigned kCloseAll = 0x1 | kCloseDiscard | kCloseNoRefill;

constexpr uint32_t kFlags40FullScreen = 0x800;
constexpr uint32_t kFlags40Maximized = 0x4000;

bool shutDownRunning = false;

// Set while ShutDown runs, so that a close requested from inside one of its dialogs is refused.
class RunningGuard {
public:
  RunningGuard() { shutDownRunning = true; }
  ~RunningGuard() { shutDownRunning = false; }
  RunningGuard(const RunningGuard&) = delete;
  RunningGuard& operator=(const RunningGuard&) = delete;
};

// The save questions of every open document; the documents stay open. Quit mode (a "-Quit"
// handed to this instance) asks them too: a message from outside never discards the user's
// edits. True when the user kept a document (Cancel, or a save that did not happen).
bool userKeptADocument(DocumentTabs* tabs)
{
  return tabs && tabs->CloseALLFiles(kCloseAskOnly | kCloseNoRefill) == 1;
}

void storeSearchOptions(TVLMQEForm& form, interfaceclass& settings)
{
  // The list holds option bytes 2, 3, 0 and 1, in that order (as the constructor reads it).
  static constexpr int kSource[4] = {2, 3, 0, 1};
  IntStoreW list;
  for (int source : kSource)
    list.add(form.SearchOptions[source]);
  settings.EditorSearchDlgOptions.setIntList(list);
}

void storeWindowRectangle(TVLMQEForm& form, interfaceclass& settings, const volatileclass& run)
{
  const bool maximized = form.isMaximized();
  if ((settings.Flags40 & kFlags40FullScreen) || maximized) {
    // The window's own bounds are not the ones to come back to: take the last normal ones.
    if (run.savedBoundsValid) {
      settings.MainFormLeft = run.savedLeft;
      settings.MainFormTop = run.savedTop;
      settings.MainFormHeight = run.savedHeight;
      settings.MainFormWidth = run.savedWidth;
    }
  } else {
    settings.MainFormLeft = form.x();
    settings.MainFormTop = form.y();
    settings.MainFormHeight = form.height();
    settings.MainFormWidth = form.width();
  }
  if (maximized)
    settings.Flags40 |= kFlags40Maximized;
  else
    settings.Flags40 &= ~kFlags40Maximized;
}

// Every document goes, with its tabs; no pane shows it any more.
void deleteAllDocuments(TVLMQEForm* form, volatileclass& run)
{
  DocumentList* documents = run.documents.get();
  if (!documents)
    return;
  FormPanes* panes = form ? form->Panes() : nullptr;
  for (int i = static_cast<int>(documents->logicalLength()) - 1; i >= 0; --i) {
    fileinfoclass* document = documents->getPointer(static_cast<unsigned>(i));
    if (!document)
      continue;
    if (panes && run.panes)
      tabinfoclass::DeleteTab(run.panes.get(), document, documents, 0x1 | 0x2 | 0x1000, panes->tabs());
    else if (documents->detachPointerAt(static_cast<unsigned>(i)))
      delete document;
  }
}

// The engine writes its own settings; a library that failed its checks is never called.
void saveEngineSettings(TVLMQEForm& form, volatileclass& run)
{
  const vlm::engineapi::EntryPoints* engine = UsableEngine(&run);
  if (!engine)
    return;
  int32_t configuration = run.configHandle;
  if (configuration == -1) {
    try {
      configuration = loadDLLConfig(run);
    } catch (const std::exception&) {
      return;  // the engine cannot be used; nothing of it to save
    }
  }
  engine->VLMWriteToRegistry(static_cast<intptr_t>(form.winId()), configuration, 0);
}

} // namespace

int ShutDown()
{
  // Refused while a dialog is open (it may be working on a document this would delete) and
  // while a shut-down is already running (a close asked for from inside its save question).
  if (shutDownRunning || openModalDialogs() > 0 || QApplication::activeModalWidget())
    return 0;
  RunningGuard running;
  TVLMQEForm* form = VLMQEForm;
  LifecycleHooks& hooks = lifecycleHooks();
  // 1
  DeleteTipForm();
  // 2: without the engine nothing was loaded that could be saved.
  volatileclass* run = prg ? prg->runState : nullptr;
  if (!run || !run->engineLibrary || !run->engineLibrary->isLoaded() || !form)
    return 1;
  // Everything the shut-down stores (the open documents, lists, window and settings) is written
  // to the settings store as one change, also when the close is refused after the first steps.
  vlm::StoreChangeSet changes;
  // 3
  if (hooks.abortFullUpdateCheck)
    hooks.abortFullUpdateCheck(*form);
  delete form->QuickUpdateClient;  // with its receive stream
  form->QuickUpdateClient = nullptr;
  // 4-6
  const bool quitMode = run->runFlags & kRunQuit;
  DocumentTabs* tabs = form->Panes() ? &form->Panes()->tabs() : nullptr;
  if (userKeptADocument(tabs)) {
    // The user kept a document: the quit is called off, or the timers would ask again.
    run->runFlags &= ~kRunQuit;
    return 0;
  }
  if (!quitMode) {
    if (hooks.saveOpenFileList)
      hooks.saveOpenFileList(*form);
    if (tabs && tabs->CloseALLFiles(kCloseAll) == 1)
      return 0;
  }
  // The close goes on: what follows is written as the run's last settings change.
  vlm::beginLastStoreWrites();
  // 7
  WindowControl hourglass(0x1, nullptr);
  hourglass.setScreenCursor(vlm::crHourGlass);
  // 8
  delete form->UpdateCheckTimer;
  form->UpdateCheckTimer = nullptr;
  if (form->DynamicHelpTimer)
    form->DynamicHelpTimer->stop();
  delete form->DynamicHelpTimer;
  form->DynamicHelpTimer = nullptr;
  // 9-10
  interfaceclass* settings = prg->interfaceSettings;
  if (settings)
    storeSearchOptions(*form, *settings);
  if (hooks.saveToolbarLayout)
    hooks.saveToolbarLayout(*form, kLayoutKeepUnlocked);
  // 11: from here on commands, idle work and hand-overs are ignored.
  run->shuttingDown = 1;
  // Downloads still running end here; their private files go with them.
  AbortRunningWebFetches();
  // 12
  run->deleteFinishedDialogs();
  run->savePrinterOptions();
  // 13
  form->SetStatusText(u"Exiting...", 4);
  form->setWindowTitle(QStringLiteral("Velmora - Exiting..."));
  EnableMainForm(false);
  if (form->EditorMainMenuSPX)
    form->EditorMainMenuSPX->setEnabled(false);
  for (vlm::EditView* view : {form->LMDEdit1, form->LMDEdit2})
    if (view)
      view->onLineColors = nullptr;
  // 14
  if (hooks.deleteOptionsDialog)
    hooks.deleteOptionsDialog(*form);
  run->flashLines.reset();
  // 15
  if (run->documents)
    DeleteDocumentVersions(run->documents.get());
  if (settings) {
    // 16
    if (form->ResultsPanel && form->ResultsPanel->isVisible())
      settings->HorzSplit1Position = form->ResultsPanel->height();
    // 17
    if (settings->Flags3 & kIfaceProtectWebPasswords)
      DeleteStoredCredentials(form, 2, 0);
  }
  // 18
  if (prg->editorConfig && form->LMDEdit1)
    prg->editorConfig->editorFont = form->LMDEdit1->font();
  // 19: a normal window's bounds are taken from the window itself below, and a maximized or
  // full-screen one has no normal bounds to record: SaveWindowPosition would change nothing
  // that is stored.
  if (settings)
    storeWindowRectangle(*form, *settings, *run);
  // 20-21
  if (hooks.saveDragDropWindowPosition)
    hooks.saveDragDropWindowPosition(*form);
  if (hooks.saveRecentLists)
    hooks.saveRecentLists(*form);
  // 22: SaveSettings then finds no inserter to write.
  if (hooks.deleteInserters)
    hooks.deleteInserters(*form);
  else
    run->inserters.deleteAll();
  // 23-25
  SaveSettings();
  saveEngineSettings(*form, *run);
  if (hooks.finishSpellService)
    hooks.finishSpellService();
  // 26
  deleteAllDocuments(form, *run);
  // 27
  if (hooks.deleteSpellService)
    hooks.deleteSpellService();
  // 28: the engine keeps no help system here that would need releasing.
  return 1;
}

int CanCloseMainForm()
{
  QTimer* help = VLMQEForm ? VLMQEForm->DynamicHelpTimer : nullptr;
  const bool helpWasRunning = help && help->isActive();
  if (help)
    help->stop();
  // The quick update check not started yet waits while the close asks its questions (the
  // running checks are aborted by the shut-down): it goes later if the close is called off,
  // never when the close goes on.
  DelayedStep* quickCheck = VLMQEForm ? VLMQEForm->QuickCheckDelay : nullptr;
  if (quickCheck)
    quickCheck->hold();
  const int result = ShutDown();
  if (result == 0 && helpWasRunning && VLMQEForm && VLMQEForm->DynamicHelpTimer == help)
    help->start();
  if (result == 0 && quickCheck && VLMQEForm && VLMQEForm->QuickCheckDelay == quickCheck)
    quickCheck->release();
  return result;
}
