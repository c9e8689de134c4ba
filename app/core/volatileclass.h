// The state of one run: folders worked out at start, the command line and the command queue,
// the main window's last normal bounds, the validator engine's handle, the owning lists of
// panes, documents, file types, inserters and flashing lines, and the run-time flags. Nothing
// here is saved except ProgramRuns.
#pragma once

#include "app/core/inserterclass.h"
#include "app/core/printersettings.h"
#include "foundation/pointerarraymanager.h"
#include "foundation/settings/stringarraystorew.h"
#include "foundation/strstorew.h"

#include <cstdint>
#include <memory>

class fileinfoclass;
class fileinfoextraclass;
class tabinfoclass;
class parserclass;
class etcclass;
class FlashLineClass;
class NetworkConfigClassW;
class QObject;
class QWidget;
namespace vlm {
class EngineLibrary;
class PrintPrinter;
class PrintTask;
}

// Run-time flags (volatileclass::runFlags).
enum RunFlag : uint32_t {
  kRunFirstAfterInstall = 0x1,
  kRunAskUpdateCheck = 0x2,
  kRunNewMenuBuilt = 0x4,
  kRunQuit = 0x8,
  kRunMainFormUnderConstruction = 0x10,
  kRunQuietStart = 0x40,
  kRunQuitAtFirstIdle = 0x100,
};

struct OsVersion {
  int major = 0;
  int minor = 0;
};

class volatileclass {
public:
  volatileclass();
  ~volatileclass();
  volatileclass(const volatileclass&) = delete;
  volatileclass& operator=(const volatileclass&) = delete;

  uint8_t layoutReady = 0;        // 1 once the main window is built and its view options applied
  int32_t fullScreenState = -1;   // 1 in full-screen form, 0 not
  uint8_t savedWindowState = 0;   // window state on entering full screen
  StrStoreW documentationFolder;  // install folder + "/Documentation"
  StrStoreW tempFolder;           // the user's temporary folder, no trailing "/"
  StrStoreW installTemplatesFolder;
  StrStoreW dataTemplatesFolder;
  uint8_t hasCommandLine = 0;
  uint8_t pastStartupGate = 0;    // 1 when the gate let this process go on (it may write settings)
  uint8_t savedBoundsValid = 0;
  int32_t savedLeft = 0, savedTop = 0, savedWidth = 0, savedHeight = 0;
  int32_t configHandle = -1;      // engine configuration handle, -1 none
  StringArrayStoreW commandQueue; // first in first out; only QueueCommand adds to it
  // Connection settings; created by the network code (AppHooks::createRunStateParts).
  std::shared_ptr<NetworkConfigClassW> network;
  uint8_t startupFinished = 0;
  // The validator engine library for the run (null until the first load is tried). Made and
  // given its deleter by the engine loader; released last by the destructor. Its entry points
  // may be called only when it is usable: UsableEngine() (validation/engine/engineloader.h), or
  // formstate::engineLoaded() in the main window. After a failed bind or version check it stays
  // loaded but is never called, at shut-down neither.
  std::shared_ptr<vlm::EngineLibrary> engineLibrary;
  int32_t engineVersion = 0;
  // Owning lists whose items are defined by the document, pane and file-type code; created and
  // deleted through AppHooks (null until then).
  std::shared_ptr<PointerArrayManagerT<fileinfoclass>> documents;
  std::shared_ptr<PointerArrayManagerT<tabinfoclass>> panes;
  uint8_t shuttingDown = 0;
  fileinfoextraclass* pendingWebSource = nullptr;  // not owned
  QWidget* dialogOwnerWindow = nullptr;            // parent of the next modal tool dialog
  PointerArrayManagerT<inserterclass> inserters;   // the five inserters, owned
  uint32_t runFlags = kRunMainFormUnderConstruction;
  std::shared_ptr<PointerArrayManagerT<parserclass>> fileTypes;
  StrStoreW engineFileName;   // first choice of the engine library
  StrStoreW engineFileName2;  // second choice
  OsVersion osVersion;
  std::shared_ptr<PointerArrayManagerT<etcclass>> autoCloseElements;
  int32_t ProgramRuns = 0;
  QObject* dynamicHelpButton = nullptr;
  PointerArrayManagerT<QWidget> parkedDialogs;     // finished progress dialogs, owned
  std::unique_ptr<StrStoreW> messageWindowName;    // "msgwindow" value, null when not given
  StrStoreW commandLine;
  StrStoreW toolFile;          // the file a file-mode processing tool runs on (Convert Text File Format)
  std::shared_ptr<PointerArrayManagerT<FlashLineClass>> flashLines;

  // Empties the queue, queues "-Quit" and asks the first idle call to close the main window.
  void queueQuit();

  // The printer settings, made from the stored text or, when that cannot be read, the defaults
  // (the stored text is then forgotten). Owned by this object.
  PrinterSettings* GetPrinter();
  // A new print task printing through the printer object; the caller owns it.
  std::unique_ptr<vlm::PrintTask> GetPrintTask(vlm::PrintPrinter& printer);
  void savePrinterOptions() { storePrinterOptions(0); }
  // 0 stores the printer's text, 1 an empty text (forgets the stored settings). False when the
  // store could not be written.
  bool storePrinterOptions(int flag);

  void deleteFinishedDialogs();

private:
  std::unique_ptr<PrinterSettings> printer_;
};
