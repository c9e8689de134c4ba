// Reloading and changes on disk: File > Reload and Reload All, the check queued when the program
// comes back to the foreground, and the check of each document a tab selection makes current.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/commands/queuecommands.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/reload/diskchanges.h"

#include <QEvent>
#include <QGuiApplication>

namespace {

// The form's own activation (FormActivate) asks for the same queued check as the application's.
class ActivationFilter : public QObject {
public:
  explicit ActivationFilter(TVLMQEForm& form) : QObject(&form), form_(form) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched == &form_ && event->type() == QEvent::WindowActivate)
      ApplicationActivateEvent(form_);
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
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &form, [&form](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive)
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
    if (VLMQEForm) {
      int reloadAll = 0;
      CheckDocumentOnDisk(*VLMQEForm, nullptr, kDiskCheckDoAll, &reloadAll);
    }
  };
}
