// The inserters plugged into the settings' UpdateInserters, the form's commands and shut-down.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/inserters/inserterhandlers.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"

#include "app/core/apphooks.h"

// Does nothing while formInserterList() returns null; otherwise hands the flags and
// formInserterHost() on to UpdateInserterToolbars.
void installInserterWiring(MainFormHooks& form, AppHooks& app)
{
  app.updateInserterToolbars = [](unsigned flags) {
    if (PointerArrayManagerT<inserterclass>* list = formInserterList())
      UpdateInserterToolbars(*list, flags, formInserterHost());
  };
  lifecycleHooks().deleteInserters = [](TVLMQEForm&) { deleteFormInserters(); };
  // Earlier attachEvents handlers run first, so the inserter commands are attached after those of
  // every concern installed before this one.
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    attachInserterCommands(f);
  };
}
