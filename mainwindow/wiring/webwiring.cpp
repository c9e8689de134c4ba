// The web in the main form: the network settings of the run state and the program-wide web
// tables, the fetch's host, File > Open from the Web and the start-up hooks that ask about it.
#include "mainwindow/wiring/mainformwiring.h"

#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/web/openfromweb.h"
#include "mainwindow/web/openfromwebform.h"

#include "app/core/apphooks.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/network/networkconfig.h"
#include "validation/web/fileinfoextraclass.h"
#include "validation/web/networkconfigload.h"

#include <memory>

void installWebWiring(MainFormHooks& form, AppHooks& app)
{
  app.createRunStateParts = [previous = app.createRunStateParts](volatileclass& state) {
    if (previous)
      previous(state);
    state.network = std::make_shared<NetworkConfigClassW>();
    state.network->init();
    CreateWebTables();
  };
  app.deleteRunStateParts = [previous = app.deleteRunStateParts](volatileclass& state) {
    if (previous)
      previous(state);
    FreeWebTables();
  };
  form.loadNetworkConfig = [](TVLMQEForm&) {
    if (prg && prg->runState)
      LoadNetworkConfig(prg->runState->network.get(), kNetworkAgentUpdateCheck);
  };
  form.openFromWebDialogVisible = [] { return OpenFromWebDialogVisible(); };
  form.attachEvents = [previous = form.attachEvents](TVLMQEForm& f) {
    if (previous)
      previous(f);
    InstallWebFetchHost(true);
    f.AttachCommand("FileOpenFromTheWeb", [] { FileOpenFromTheWebClick(); });
  };
  form.beforeDestroy = [previous = form.beforeDestroy](TVLMQEForm& f) {
    InstallWebFetchHost(false);
    if (previous)
      previous(f);
  };
}
