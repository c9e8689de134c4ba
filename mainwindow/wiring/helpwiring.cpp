// Help, links and outside programs, dynamic help and the engine's options, logging and
// configuration commands: attached with the form's events, the dynamic-help button and timer at
// start-up, the first-run Getting Started question and the queued "-1".
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/commands/queuecommands.h"
#include "mainwindow/dynamichelp/dynamichelp.h"
#include "mainwindow/enginecommands/enginecommands.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/help/externalprograms.h"
#include "mainwindow/help/helpcommands.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"

void installHelpWiring(MainFormHooks& form, AppHooks&)
{
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    AttachEngineCommands(f);
    AttachHelpCommands(f);
    AttachExternalProgramCommands(f);
    AttachDynamicHelp(f);
  };
  form.buildDynamicHelpButton = [](TVLMQEForm& f) { BuildDynamicHelpButton(f); };
  form.startDynamicHelp = [](TVLMQEForm& f) { StartDynamicHelp(f); };
  form.runQueueCommand = [previous = form.runQueueCommand](int kind) {
    if (kind == static_cast<int>(QueueCommandKind::EngineOptions) && VLMQEForm) {
      OpenEngineOptionsFromQueue(*VLMQEForm);
      return;
    }
    if (previous)
      previous(kind);
  };
  lifecycleHooks().gettingStartedTimerTick = [](TVLMQEForm& f, QTimer& timer) { GettingStartedTimerTick(f, timer); };
}
