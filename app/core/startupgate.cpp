// The start-up gate's decision table.
#include "app/core/startupgate.h"

namespace {

// Hands the line (or "-BringToFront" for an empty one) to the running instance. A hand-over that
// was not acknowledged counts as not done: the caller then goes on as an instance of its own.
bool handOver(StartupGateHost& host, const vlm::WindowRef& window)
{
  const std::u16string line = host.commandLine();
  return host.sendToRunningInstance(window, line.empty() ? u"-BringToFront" : line);
}

} // namespace

int runStartupGate(StartupGateHost& host, bool* stop)
{
  *stop = true;
  const vlm::WindowRef running = host.findMessageWindow(host.messageWindowName());
  if (running) {
    if (!host.commandLine().empty() || !host.askBeforeAnotherInstance()) {
      if (handOver(host, running))
        return kExitHandedOver;
    } else if (host.askRunAnotherInstance() == 7) {
      if (handOver(host, running))
        return kExitHandedOver;
    } else {
      host.showSplashScreen();
    }
  }
  if (host.reportOpenEngineWindow())
    return kExitEngineWindowOpen;
  if (host.hasCommandLine() && host.processStartupCommandLine(host.commandLine()) != 1)
    return kExitCommandLineJobDone;
  host.setStartupStatus(u"Reading registry...");
  if (!host.loadSettings()) {
    host.reportSettingsUnreadable();
    return kExitSettingsUnreadable;
  }
  host.countRunAndLeaveFullScreen();
  host.repaintSplash();
  *stop = false;
  return kExitNormal;
}
