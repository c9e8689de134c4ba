// WinMain: start-up and tear-down order.
#include "app/core/winmain.h"
#include "app/core/apphooks.h"
#include "app/core/coredialoghost.h"
#include "app/core/exceptiondisplay.h"
#include "app/dialogs/focusreturn.h"
#include "app/dialogs/splashform.h"
#include "app/core/placeholderwindow.h"
#include "app/core/prgclass.h"
#include "app/core/scancommandline.h"
#include "app/core/startupgate.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/settingsio.h"
#include "app/settings/settingsmessages.h"
#include "platform/base/settings/storechangeset.h"

#include <QGuiApplication>
#include "app/ui/applicationtitle.h"

StrStoreW& applicationHelpFile()
{
  static StrStoreW file;
  return file;
}

int WinMain(const ProgramStart& start, const std::u16string& commandLine)
{
  AppHooks& hooks = appHooks();
  int exitCode = kExitNormal;
  // Settings changed until the first idle call are written as one change (or at the end of a
  // run that never gets there).
  vlm::beginStartupChangeSet();
  new prgclass(&prg, start);  // stores itself in prg; deleted below
  CoreDialogLayerHost dialogHost;
  DialogLayerHost* previousHost = installDialogLayerHost(&dialogHost);
  SettingsMessageHost settingsMessages;
  prg->runState->commandLine.setString(commandLine.c_str());
  ScanCommandLine();
  try {
    ReadEarlyInterfaceFlags();
    setApplicationTitle(u"Velmora Lite");
    applicationHelpFile() = prg->programFolder;
    applicationHelpFile().append(u"/Documentation/vlmvalidator.chm");
    bool stop = true;
    exitCode = StartupGate(&stop);
    if (!stop) {
      // Only a process that goes on writes settings.
      prg->runState->pastStartupGate = 1;
      prg->interfaceSettings->setUpFileFilters(prg->settingsStore, prg->runState);
      installFocusReturn();
      if (hooks.runMainWindow)
        hooks.runMainWindow();
      else
        runPlaceholderWindow();
    }
  } catch (const std::exception& error) {
    ShowApplicationException(error);
  }
  CloseSplashScreen();
  if (prg->updateClient && hooks.shutdownUpdateClient)
    hooks.shutdownUpdateClient(*prg);
  if (hooks.deleteMainForm)
    hooks.deleteMainForm();
  SaveSettingsLeftAtExit();
  delete prg;  // clears prg
  prg = nullptr;
  installDialogLayerHost(previousHost);
  return exitCode;
}
