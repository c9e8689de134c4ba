// The start-up gate: decides whether this process goes on (hand-over to a running instance,
// windows of the validator engine still open, the "-X" job, settings unreadable). Its result is
// the process exit code.
#pragma once

#include "platform/qt/instance/findwindow.h"

#include <string>

// Process exit codes of the program.
enum StartupExitCode : int {
  kExitNormal = 0,
  kExitSettingsUnreadable = 1,
  kExitCommandLineJobDone = 6,
  kExitHandedOver = 7,
  kExitEngineWindowOpen = 10,
};

// What the gate asks of the running program; the program's own host works on the root object,
// tests use a fake.
class StartupGateHost {
public:
  virtual ~StartupGateHost() = default;

  // The scanned command line (empty when none) and the "msgwindow" title (null when not given).
  virtual std::u16string commandLine() const = 0;
  virtual const char16_t* messageWindowName() const = 0;
  virtual bool hasCommandLine() const = 0;
  // The "ask before running another instance" option, from the early-read interface flags.
  virtual bool askBeforeAnotherInstance() const = 0;

  virtual vlm::WindowRef findMessageWindow(const char16_t* title) = 0;
  // True only when the running instance took the line over.
  virtual bool sendToRunningInstance(const vlm::WindowRef& window, const std::u16string& line) = 0;
  // The "Run another instance?" question; the pressed button (6 Yes, 7 No).
  virtual int askRunAnotherInstance() = 0;
  virtual void showSplashScreen() = 0;
  // An options window or configuration editor of the validator engine is open: tell the user,
  // bring it forward and return true.
  virtual bool reportOpenEngineWindow() = 0;
  // 1 the line was queued, 0 the "-X" job was done.
  virtual int processStartupCommandLine(const std::u16string& line) = 0;
  virtual void setStartupStatus(const char16_t* text) = 0;
  virtual bool loadSettings() = 0;
  // Says plainly that (and where) the settings could not be read.
  virtual void reportSettingsUnreadable() = 0;
  // Counts this run and clears the full-screen bit, after the settings were read.
  virtual void countRunAndLeaveFullScreen() = 0;
  virtual void repaintSplash() = 0;
};

// The gate's decisions over a host. *stop is false only when the process goes on (result 0).
int runStartupGate(StartupGateHost& host, bool* stop);

// The gate of the running program, over the root object.
int StartupGate(bool* stop);
