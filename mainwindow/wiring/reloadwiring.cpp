// Reloading and changes on disk: File > Reload and Reload All, the check queued when the program
// comes back to the foreground from another program, and the check of each document a tab
// selection makes current.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/commands/queuecommands.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/reload/diskchanges.h"

#include "app/dialogs/dialogseam.h"

#include <QEvent>
#include <QGuiApplication>

#include <memory>

namespace {

// How long after one of the program's modal boxes closes a lost activation may still belong to
// it: the window manager hands the activation back to the main window at its own pace. A return
// then still checks the files, but repeats no warning about a gone file.
constexpr int kBoxMomentMs = 1500;

// What the queued check was asked by (one check at most is queued): only when every return since
// the last check came around one of the program's own boxes does it repeat no gone-file warning.
struct {
  bool fromAway = false;
  bool aroundOwnBox = false;
} pendingCheck;

// The form's own activation (FormActivate) builds the inserter toolbars switched on meanwhile. It
// comes after every box of ours too, so it checks no file: that is left to a real return of the
// program to the foreground, or each warning about a gone file would bring the next one.
class ActivationFilter : public QObject {
public:
  explicit ActivationFilter(TVLMQEForm& form) : QObject(&form), form_(form) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched == &form_ && event->type() == QEvent::WindowActivate && !formstate::closing())
      formstate::updateInserterToolbars(2);
    return false;
  }

private:
  TVLMQEForm& form_;
};

void attachReloadCommands(TVLMQEForm& form)
{
  for (const char* name : {"FileReload", "EditorPopupReload"})
    form.AttachCommand(name, [&form] { FileReloadClick(form); });
  form.AttachCommand("FileReloadAll", [&form] { FileReloadAllClick(form); });
  auto returns = std::make_shared<ForegroundReturns>();
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &form, [&form, returns](Qt::ApplicationState state) {
    const bool boxMoment = openModalDialogs() > 0 || modalDialogClosedWithin(kBoxMomentMs);
    const ForegroundReturns::Kind back = returns->stateChanged(state == Qt::ApplicationActive, boxMoment);
    if (back == ForegroundReturns::kNoReturn)
      return;
    (back == ForegroundReturns::kReturnFromAway ? pendingCheck.fromAway : pendingCheck.aroundOwnBox) = true;
    ApplicationActivateEvent(form);
  });
  form.installEventFilter(new ActivationFilter(form));
}

} // namespace

void installReloadWiring(MainFormHooks& form, AppHooks&)
{
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    attachReloadCommands(f);
  };
  form.runQueueCommand = [previous = form.runQueueCommand](int kind) {
    if (kind != static_cast<int>(QueueCommandKind::CheckForFileTimeChange)) {
      if (previous)
        previous(kind);
      return;
    }
    // Drained while a box of the program is open (the question to save a document at exit, say),
    // the check waits for it: its own box about the same document would stack on the first.
    runWhenNoModalDialog([] {
      if (VLMQEForm) {
        int reloadAll = 0;
        const int quiet = pendingCheck.aroundOwnBox && !pendingCheck.fromAway ? kDiskCheckQuietGone : 0;
        pendingCheck = {};
        CheckDocumentOnDisk(*VLMQEForm, nullptr, kDiskCheckDoAll | quiet, &reloadAll);
      }
    });
  };
}
