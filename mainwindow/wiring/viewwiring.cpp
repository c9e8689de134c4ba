// The layout from the option words: the refresh dispatcher and the view options behind the
// form's hooks, the toggle button states after set-up, and the View and Options toggles.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/form/formcommands.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/toolbarlayout.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/view/mainview.h"
#include "mainwindow/view/viewcommands.h"

void installViewWiring(MainFormHooks& form, AppHooks&)
{
  form.updateInterface = [previous = form.updateInterface](TVLMQEForm& f, unsigned requests) {
    if (previous)
      previous(f, requests);
    mainWindowView(f).UpdateInterface(requests);
  };
  form.applyViewOptions = [](TVLMQEForm& f, unsigned flags) { mainWindowView(f).ApplyViewOptions(flags); };
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    AttachViewCommands(f);
    AttachFormCommands(f);
  };
  form.loadToolbarLayout = [](TVLMQEForm& f, unsigned flags) { LoadToolbarLayout(f, flags); };
  lifecycleHooks().saveToolbarLayout = [](TVLMQEForm& f, unsigned flags) { SaveToolbarLayout(f, flags); };
  lifecycleHooks().updateToggleButtonStates = [](TVLMQEForm& f) { mainWindowView(f).UpdateToggleButtonStates(); };
}
