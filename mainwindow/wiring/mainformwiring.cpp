// The order matters only where a later concern wraps a hook an earlier one set.
#include "mainwindow/wiring/mainformwiring.h"

#include "app/core/apphooks.h"
#include "mainwindow/form/formhooks.h"

void installMainFormWiring()
{
  MainFormHooks& form = mainFormHooks();
  AppHooks& app = appHooks();
  // Each install may replace a hook an earlier one set and keeps the old one as previous. The
  // attachEvents wrappers run the earlier handler first. Each runQueueCommand wrapper tests its
  // own kinds and passes every other kind back, so a later install sees a queued kind first.
  installPaneWiring(form, app);
  installEngineWiring(form, app);
  installLifecycleWiring(form, app);
  installValidationWiring(form, app);
  installEditWiring(form, app);
  installHelpWiring(form, app);
  installTagsWiring(form, app);
  installInserterWiring(form, app);
  installFileMenuWiring(form, app);
  installViewWiring(form, app);
  installReloadWiring(form, app);
  installToolsWiring(form, app);
  installWebWiring(form, app);
  installEndTagWiring(form, app);
  installSelectionWiring(form, app);
  installUpdateWiring(form, app);
  installShellWiring(form, app);
  installOptionsWiring(form, app);
  installDragDropWiring(form, app);
}
