// The processing tools and spell checking: the checker made by the form's constructor, live
// spelling of the pane views, the Tools and spelling commands, their enabling and shut-down.
#include "mainwindow/wiring/mainformwiring.h"

#include <QAction>

#include "app/core/prgclass.h"
#include "app/settings/interfaceclass.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/spelling/formspelling.h"
#include "mainwindow/tools/formtools.h"

void installToolsWiring(MainFormHooks& form, AppHooks&)
{
  form.setupSpellChecker = [](TVLMQEForm& f) { SetupSpellChecker(f); };
  form.registerLiveSpelling = [](TVLMQEForm& f) { RegisterLiveSpellingViews(f); };
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    AttachToolCommands(f);
  };
  form.canSpellCheck = [] {
    TVLMQEForm* f = VLMQEForm;
    unsigned reasons = 0;
    return f && CanSpellCheck(*f, nullptr, 0x2, reasons);
  };
  LifecycleHooks& lifecycle = lifecycleHooks();
  lifecycle.finishSpellService = [] { FinishSpellService(); };
  lifecycle.deleteSpellService = [] { DeleteSpellService(); };
}
