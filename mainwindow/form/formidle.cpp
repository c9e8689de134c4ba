// The application's idle call: start-up finished in stages, the command queue drained, the quit
// carried out and the command states kept in step with the view and the document.
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/startupdelays.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/idle/commandstates.h"

#include "editing/edit/editmenucommands.h"

#include "app/dialogs/splashform.h"
#include "platform/base/charclass.h"
#include "platform/base/settings/storechangeset.h"

#include "mainwindow/editorviews/editorviews.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTabBar>

#include <algorithm>

namespace {

constexpr uint32_t kRunAskUpdateCheck = 0x2;
constexpr uint32_t kRunQuit = 0x8;
constexpr uint32_t kRunQuietStart = 0x40;
constexpr uint32_t kRunQuitAtFirstIdle = 0x100;
constexpr uint32_t kOptionReopenLastDocuments = 0x400000;  // editor option word
constexpr uint32_t kOptionUpdateCheck = 0x08000000;        // editor option word
constexpr uint32_t kValidateOnOpen = 0x2;                  // Flags2V45
constexpr char kQuickCheckStarted[] = "vlmQuickCheckStarted";

// Some character other than white space, read in pieces: the idle call asks after every key, and
// a page on one long line must not be copied whole each time.
bool holdsText(const vlm::EditDocument* doc)
{
  if (!doc)
    return false;
  constexpr int kPiece = 4096;
  const int length = doc->length();
  for (int at = 0; at < length; at += kPiece)
    for (char16_t c : doc->textRange(at, std::min(length, at + kPiece)))
      if (!isSpaceChar(c))
        return true;
  return false;
}

// Whether a view's document accepts changes, asked quietly: the idle call never beeps or
// reports (no document counts as read-only).
bool viewWritable(const vlm::EditView* view) { return view && view->isEditable(); }

} // namespace

void TVLMQEForm::ApplicationEvents1Idle()
{
  if (!formstate::rootExists() || formstate::closing())
    return;
  if (!formstate::startupFinished()) {
    if (formstate::runFlags() & kRunQuitAtFirstIdle) {
      ProcessCommandQueue();
      step("quit at first idle");
      closeMainForm();
      return;
    }
    FinishStartup();
    // Settings changed from the start to here are written now, as one change.
    vlm::endStartupChangeSet();
  }
  // Changes left pending by a store whose key is still open are written shortly after they were
  // made: at the next idle call.
  if (vlm::storeChangesPending())
    vlm::flushStoreChanges();
  MainFormHooks& hooks = mainFormHooks();
  if (idleCalls_ < 50) {
    ++idleCalls_;
    switch (idleCalls_) {
    case 2:
      IdleStage2();
      break;
    case 3:
      IdleStage3();
      break;
    case 10:
      step("stage 10");
      // The quick update check waits until the start is over: its request sets up the network
      // stack, which the first window does not need.
      QuickCheckDelay->start(quickUpdateCheckDelayMs());
      break;
    case 50:
      step("stage 50");
      if (property(kQuickCheckStarted).toBool())
        IdleStage50();
      break;
    default:
      break;
    }
  }
  ProcessCommandQueue();
  if (formstate::runFlags() & kRunQuit) {
    closeMainForm();
    return;
  }
  QWidget* active = commandFocusWidget();
  if (!active)
    return;
  // Any edit view with the focus is the command view: the read-only message view too, so Cut and
  // Paste grey out there.
  auto* view = qobject_cast<EditViewWidget*>(active);
  EditViewWidget* commandView = view ? view : CurrentEditView;
  if (!commandView)
    return;
  setEditCommandStates(commandView, view != nullptr);
  if (hooks.updateInterface)
    hooks.updateInterface(*this, 0x800);
  if (hooks.refreshResults)
    hooks.refreshResults(*this);
  formstate::updateInserterToolbars(2);
  if (hooks.longLineNotice)
    hooks.longLineNotice(*this);
  if (QRandomGenerator::global()->bounded(100) == 0) {
    if (hooks.housekeeping)
      hooks.housekeeping(*this);
    formstate::deleteFinishedDialogs();
  }
}

void TVLMQEForm::StartDelayedQuickCheck()
{
  if (!formstate::rootExists() || formstate::closing())
    return;
  setProperty(kQuickCheckStarted, true);
  if (mainFormHooks().startQuickUpdateCheck)
    mainFormHooks().startQuickUpdateCheck(*this);
  // The update question of idle call 50 follows the quick check (which may ask for it).
  if (idleCalls_ >= 50)
    IdleStage50();
}

void TVLMQEForm::setEditCommandStates(EditViewWidget* view, bool focusInEditView)
{
  CommandStateFacts f;
  f.focusInEditView = focusInEditView;
  f.focusInUndoTarget = IsUndoTarget(commandFocusWidget());
  f.viewIsCurrent = view == CurrentEditView;
  vlm::EditDocument* doc = view->document();
  f.selection = view->hasSelection();
  f.text = holdsText(doc);
  f.writable = viewWritable(view);
  f.clipboardText = clipboardOffersText();
  MainFormHooks& hooks = mainFormHooks();
  f.allDocumentsUnmodified = hooks.allDocumentsUnmodified ? hooks.allDocumentsUnmodified() : true;
  f.canSpellCheck = hooks.canSpellCheck && hooks.canSpellCheck();
  MainFormHooks::DocumentFacts current;
  if (hooks.currentDocumentFacts && hooks.currentDocumentFacts(current)) {
    f.document = true;
    f.documentBlank = current.blank;
    f.documentCanReload = current.canReload;
    f.documentEditable = current.editable;
  }
  // The items' actions, looked up once and again only after commands were attached.
  if (commandSlotsBuiltFor_ != commandsVersion_) {
    for (std::size_t i = 0; i < kCommandItemCount; ++i) {
      const char* name = commandItemName(static_cast<CommandItem>(i));
      commandSlots_[i] = {action(name), CommandAttached(name)};
    }
    commandSlotsBuiltFor_ = commandsVersion_;
  }
  for (const CommandState& s : computeCommandStates(f)) {
    const CommandSlot& slot = commandSlots_[static_cast<std::size_t>(s.item)];
    const bool wanted = s.enabled && slot.attached;
    if (slot.action && slot.action->isEnabled() != wanted)
      slot.action->setEnabled(wanted);
  }
}

bool TVLMQEForm::clipboardOffersText()
{
  // Asking the window system on every idle call costs a round trip per typed key; the answer is
  // kept until the clipboard changes or the program comes back to the foreground.
  if (clipboardText_ < 0) {
    if (!clipboardWatched_) {
      clipboardWatched_ = true;
      connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { clipboardText_ = -1; });
      connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
          clipboardText_ = -1;
      });
    }
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    clipboardText_ = clip && clip->hasText() ? 1 : 0;
  }
  return clipboardText_ == 1;
}

void TVLMQEForm::FinishStartup()
{
  formstate::setStartupFinished();
  step("finish start-up");
  MainFormHooks& hooks = mainFormHooks();
  if (hooks.showDragDropWindow)
    hooks.showDragDropWindow(*this);
  SetStartupStatus(u"Finishing up...", 0);
  if (hooks.buildDynamicHelpButton)
    hooks.buildDynamicHelpButton(*this);
  if ((formstate::editorOptions() & kOptionReopenLastDocuments) && hooks.reopenLastDocuments)
    hooks.reopenLastDocuments(*this);
  if (hooks.updateTabControls)
    hooks.updateTabControls(*this);
  SetStartupHints();
  if (hooks.startDynamicHelp)
    hooks.startDynamicHelp(*this);
  FocusControlSafe(LMDEdit1);
  fileinfoclass* document = nullptr;
  std::u16string name;
  bool modified = false, readOnly = false;
  if (hooks.tabDocument && hooks.tabDocument(nullptr, document, name, modified, readOnly) && document)
    UpdateStatusBar(0x1C, !modified, readOnly);
  UpdateWindowCaption();
  FiveMinuteTimer->start();
  CloseSplashScreen();
  // Start-up is over: its last step's text does not stay on the status line.
  ClearStatusTextIf(u"Finishing up...");
}

void TVLMQEForm::IdleStage2()
{
  step("stage 2");
  MainFormHooks& hooks = mainFormHooks();
  if (formstate::configHandle() < 0) {
    SetStatusText(u"Loading configuration...", 0);
    if (formstate::configHandle() < 0 && hooks.loadEngineConfig)
      hooks.loadEngineConfig(*this);
    ClearStatusTextIf(u"Loading configuration...");  // loaded: the step's text goes
  }
  if (hooks.loadNetworkConfig)
    hooks.loadNetworkConfig(*this);
  if (hooks.updateInterface)
    hooks.updateInterface(*this, 0x20);
  if ((formstate::editorOptions() & kOptionReopenLastDocuments) && (formstate::flags2V45() & kValidateOnOpen)) {
    SetStatusText(u"Validating documents...", kStatusSuccess);
    if (hooks.validateAll)
      hooks.validateAll(*this);
  }
}

void TVLMQEForm::IdleStage3()
{
  step("stage 3");
  if (mainFormHooks().loadSystemImageList)
    mainFormHooks().loadSystemImageList(*this);
}

void TVLMQEForm::IdleStage50()
{
  const uint32_t flags = formstate::runFlags();
  if ((flags & kRunAskUpdateCheck) && (formstate::editorOptions() & kOptionUpdateCheck) && !(flags & kRunQuietStart) &&
      StartupPromptAllowed())
    formstate::queueCommand(u"-CheckForUpdates", 0);
}

bool TVLMQEForm::StartupPromptAllowed() const
{
  return !(mainFormHooks().openFromWebDialogVisible && mainFormHooks().openFromWebDialogVisible());
}
