// The validator engine in the main form: loaded last while the form is built, the engine's own
// dialogs owned by the form's window, and the configuration made at the second idle call. The
// library belongs to the run-time state, which closes it after everything else.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"

#include "app/core/apphooks.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "validation/engine/engineloader.h"

namespace api = vlm::engineapi;

void installEngineWiring(MainFormHooks& form, AppHooks& app)
{
  // Negative: the loader has said why and queued the quit; the form stays hidden.
  form.loadValidatorDLL = [](TVLMQEForm& mainForm, intptr_t ownerWindow) {
    if (!prg || !prg->runState)
      return static_cast<int>(kEngineLoadFailed);
    const int result = LoadValidatorDLL(*prg->runState, &mainForm, 0);
    if (const api::EntryPoints* engine = result < 0 ? nullptr : UsableEngine(prg->runState))
      engine->VLMSetInteger3(api::kGlobalOwnerWindow, ownerWindow);
    return result;
  };
  form.loadEngineConfig = [](TVLMQEForm&) {
    if (prg && prg->runState)
      loadDLLConfig(*prg->runState);
  };
  // Web addresses and help pages open through the engine while it is usable, whatever it answers
  // (it refuses unsafe schemes, which the desktop must not get either); false: no engine, the
  // desktop opens them.
  app.displayHelpAddress = [](const std::u16string& address) {
    const api::EntryPoints* engine = UsableEngine();
    if (!engine)
      return false;
    const intptr_t window = VLMQEForm ? static_cast<intptr_t>(VLMQEForm->winId()) : 0;
    engine->VLMDisplayHelpW(window, api::kHelpAddress, address.c_str(), 0);
    return true;
  };
}
