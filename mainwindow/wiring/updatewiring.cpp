// The update checks: the update client of the root object, the quick check at idle call 10 and
// its clean-up, the full check from Help, the About box and the queue, and its abort at shut-down.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/commands/queuecommands.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/update/updatecheck.h"

#include "app/core/apphooks.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/update/accesscontrolw.h"

// Each hook that captures previous keeps the one installed before it. loadNetworkConfig,
// housekeeping and attachEvents run that one first and then add their own step; beforeDestroy
// deletes the update objects before running it; runQueueCommand handles its two kinds and passes
// every other kind on.
void installUpdateWiring(MainFormHooks& form, AppHooks& app)
{
  app.createUpdateClient = [](prgclass& root) { root.updateClient = new AccessControlW; };
  app.shutdownUpdateClient = [](prgclass& root) {
    if (!root.updateClient)
      return;
    // Only a process that went past the start-up gate writes settings.
    root.updateClient->mayWriteSettings = root.runState && root.runState->pastStartupGate;
    root.updateClient->shutdown();
  };
  app.deleteUpdateClient = [](prgclass& root) {
    // The permission is set again only when shutdown did not finish, so a finished shutdown's
    // setting stands; the pointer is nulled after the delete, so a second call finds no client.
    if (root.updateClient && !root.updateClient->shutdownDone)
      root.updateClient->mayWriteSettings = root.runState && root.runState->pastStartupGate;
    delete root.updateClient;
    root.updateClient = nullptr;
  };
  form.loadNetworkConfig = [previous = form.loadNetworkConfig](TVLMQEForm& f) {
    if (previous)
      previous(f);
    // The client gets the plain pointer held by the run state's network settings, and only when
    // the root, the client and the run state all exist.
    if (prg && prg->updateClient && prg->runState)
      prg->updateClient->connectionSettings = prg->runState->network.get();
  };
  form.startQuickUpdateCheck = [](TVLMQEForm& f) { StartQuickUpdateCheck(f); };
  form.housekeeping = [previous = form.housekeeping](TVLMQEForm& f) {
    if (previous)
      previous(f);
    FreeFinishedQuickUpdateClient(f);
  };
  form.startUpdateCheck = [](TVLMQEForm& f, unsigned flags) { StartUpdateCheck(f, flags); };
  form.declineUpdateCheck = [](TVLMQEForm& f) { DeclineUpdateCheck(f); };
  // For example, CheckForUpdates3 starts a check flagged kUpdateCheckQueued3 and does not reach
  // previous.
  form.runQueueCommand = [previous = form.runQueueCommand](int kind) {
    if (VLMQEForm && kind == static_cast<int>(QueueCommandKind::CheckForUpdates2)) {
      StartUpdateCheck(*VLMQEForm, kUpdateCheckQueued2);
      return;
    }
    if (VLMQEForm && kind == static_cast<int>(QueueCommandKind::CheckForUpdates3)) {
      StartUpdateCheck(*VLMQEForm, kUpdateCheckQueued3);
      return;
    }
    if (previous)
      previous(kind);
  };
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    f.AttachCommand("HelpCheckVersion", [&f] { StartUpdateCheck(f, kUpdateCheckFromHelp); });
  };
  form.beforeDestroy = [previous = form.beforeDestroy](TVLMQEForm& f) {
    DeleteUpdateCheckObjects(f);
    if (previous)
      previous(f);
  };
  lifecycleHooks().abortFullUpdateCheck = [](TVLMQEForm& f) { AbortFullUpdateCheck(f); };
}
