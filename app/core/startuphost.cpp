// The start-up gate of the running program: its host over the root object, and what it does
// with the command line.
#include "app/core/apphooks.h"
#include "app/core/commandlinetext.h"
#include "app/core/commandqueue.h"
#include "app/core/prgclass.h"
#include "app/core/scancommandline.h"
#include "app/core/startupcommandline.h"
#include "app/core/startupgate.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/splashform.h"
#include "app/dialogs/taskdialog.h"
#include "app/instance/messagewindow.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/settingsio.h"

#include "platform/base/settings/registrystore.h"

#include <QFile>

namespace {

class ProgramGateHost : public StartupGateHost {
public:
  // Holds references to the root object and its run-time state. StartupGate builds it only after
  // checking that runState and interfaceSettings are non-null, so the methods below use them
  // without checks.
  ProgramGateHost(prgclass& root) : root_(root), run_(*root.runState) {}

  std::u16string commandLine() const override { return run_.commandLine.toU16String(); }
  const char16_t* messageWindowName() const override
  {
    // Null tells the gate that no "msgwindow" title was given.
    return run_.messageWindowName ? run_.messageWindowName->getBuffer() : nullptr;
  }
  bool hasCommandLine() const override { return run_.hasCommandLine != 0; }
  bool askBeforeAnotherInstance() const override
  {
    return (root_.interfaceSettings->Flags2V45 & kIfaceAskBeforeAnotherInstance) != 0;
  }
  vlm::WindowRef findMessageWindow(const char16_t* title) override
  {
    return vlm::FindWindowW(kMessageWindowClass, title);
  }
  bool sendToRunningInstance(const vlm::WindowRef& window, const std::u16string& line) override
  {
    // The result is passed on unchanged; false makes the gate go on and run this process as an
    // instance of its own.
    return SendToRunningInstance(window, line.c_str());
  }
  int askRunAnotherInstance() override
  {
    ZRTDInfo extras;
    extras.setFooterInfo(u"This question can be disabled in the 'Startup' page at 'Options->Editor Options'.", 0);
    // Gives the pressed button as the dialog reports it; the gate hands the line over only on 7
    // (No), and any other answer shows the splash screen and runs another instance.
    return ShowTaskDialog(
        nullptr,
        u"Another instance of Velmora is already running.\n\nNote that running another instance is not "
        u"recommended due to potential conflicts among running instances when changing program options "
        u"and/or disabling/enabling flags.\n\nDo you still want to run another instance?",
        u"Velmora: Run Another Instance?", 0x10024, u"Run another instance?", &extras);
  }
  void showSplashScreen() override { ShowSplashScreen(); }
  bool reportOpenEngineWindow() override
  {
    // The first window is looked for by class and title, the second by title alone with any class.
    vlm::WindowRef engine = vlm::FindWindowW(u"TValOptionsForm", u"Validator Engine Options - Velmora Lite 12.01");
    if (!engine)
      engine = vlm::FindWindowW(nullptr, u"Velmora Pro Configuration Editor");
    if (!engine)
      return false;
    ShowTaskDialog(nullptr,
                   u"Before running Velmora Lite, both the options dialog box and Configuration Editor must be closed.",
                   u"Velmora: Close Window First", 0x10040, u"Please close window.", nullptr);
    // The window belongs to another process: it is asked to come forward (best effort).
    vlm::sendToWindow(engine, QStringLiteral("-BringToFront"), 1000);
    // True even when the request to come forward gets no answer, so the gate still ends the
    // process with kExitEngineWindowOpen.
    return true;
  }
  int processStartupCommandLine(const std::u16string& line) override
  {
    // A null owner is passed, so the association-removal job gets no parent window.
    return ProcessStartupCommandLine(nullptr, line.c_str());
  }
  void setStartupStatus(const char16_t* text) override { SetStartupStatus(text, 0); }
  bool loadSettings() override { return LoadSettings(); }
  void reportSettingsUnreadable() override
  {
    std::u16string where;
    // In portable mode the root's ini file is named; otherwise the user hive file of the registry
    // store, its path converted from the local file-name encoding by QFile::decodeName.
    if (root_.isPortable)
      where = u"the file \"" + root_.iniFilePath.toU16String() + u"\"";
    else
      where = u"the file \"" + QFile::decodeName(vlm::reg::userHivePath().c_str()).toStdU16String() + u"\"";
    const std::u16string content =
        u"Velmora Lite cannot read or write its settings in " + where +
        u".\n\nMake sure that it exists, that it is not read-only and that you may read and write it. "
        u"The program will now close.";
    ShowTaskDialog(nullptr, content.c_str(), u"Velmora: Settings Unreadable", 0x10010,
                   u"Cannot read the settings.", nullptr);
  }
  void countRunAndLeaveFullScreen() override
  {
    // ProgramRuns is the only saved field of the run-time state, so this count lasts only if the
    // settings are written later.
    ++run_.ProgramRuns;
    // The program never starts in full-screen mode, whatever was saved.
    root_.interfaceSettings->Flags40 &= ~kIfaceFullScreen;
  }
  void repaintSplash() override
  {
    if (SplashForm)
      SplashForm->repaint();
  }

private:
  prgclass& root_;
  volatileclass& run_;
};

} // namespace

int ProcessStartupCommandLine(QWidget* owner, const char16_t* line)
{
  // Without a root object or run-time state, nothing is done and 1 (queued) is given, so the gate
  // goes on.
  if (!prg || !prg->runState)
    return 1;
  prg->runState->hasCommandLine = 1;
  // A null line is checked as an empty one.
  if (isRemoveAssociationsJob(line ? line : u"")) {
    // The removal hook is optional; without it the "-X" job still gives 0, and the gate ends the
    // process with kExitCommandLineJobDone.
    if (appHooks().removeFileAssociations)
      appHooks().removeFileAssociations(owner, 0);
    return 0;
  }
  // Queued at the front, so this line is taken before any command queued earlier.
  QueueCommand(prg->runState, line, kQueueAtFront);
  return 1;
}

int StartupGate(bool* stop)
{
  *stop = true;
  // Without these the gate does not run: the result is kExitNormal with *stop left true, so
  // WinMain does not go on to the main window.
  if (!prg || !prg->runState || !prg->interfaceSettings)
    return kExitNormal;
  ProgramGateHost host(*prg);
  return runStartupGate(host, stop);
}

void ScanCommandLine()
{
  if (!prg || !prg->runState)
    return;
  volatileclass& run = *prg->runState;
  // The scan's reference fields are bound to the run-time state, so it edits the command line, the
  // window name and the flags in place.
  scanCommandLine({run.commandLine, run.messageWindowName, run.hasCommandLine, run.runFlags});
}
