// The set-up after the form is made and shut-down: the close query runs the shut-down, and the
// form's destructor empties the program's list of text encodings.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/encoding/textencodinglist.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/lifecycle/shutdown.h"

void installLifecycleWiring(MainFormHooks& form, AppHooks&)
{
  form.canCloseMainForm = [](TVLMQEForm&) { return CanCloseMainForm() == 1; };
  form.beforeDestroy = [previous = form.beforeDestroy](TVLMQEForm& f) {
    ClearTextEncodingList();
    if (previous)
      previous(f);
  };
}
