// Loading the validator engine library with its dialogs, and the configuration handle.
#include "validation/engine/engineloader.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/core/apphooks.h"
#include "app/dialogs/errorreports.h"
#include "app/dialogs/splashform.h"
#include "app/dialogs/taskdialog.h"
#include "app/settings/programfolders.h"
#include "foundation/exception.h"
#include "foundation/ui/windowcontrol.h"
#include "validation/engine/enginecalls.h"
#include "validation/engine/enginelibrary.h"
#include "validation/messages/messageengine.h"

#include <optional>

namespace api = vlm::engineapi;

namespace {

constexpr unsigned kLoadDialogType = 0x10010;  // OK button, error icon
constexpr const char16_t* kCannotLoadInstruction = u"Can't load DLL. Can't continue.";

VLMSpellServiceFn spellService = nullptr;

std::u16string& configurationVersion()
{
  static std::u16string text;
  return text;
}

// The run's library object, made on first use. Its deleter also withdraws the entry points
// from the message readers, so nothing reaches a closed library.
vlm::EngineLibrary& libraryOf(volatileclass& run)
{
  if (!run.engineLibrary)
    run.engineLibrary = std::shared_ptr<vlm::EngineLibrary>(new vlm::EngineLibrary, [](vlm::EngineLibrary* library) {
      if (MessageEngine() == &library->entries())
        SetMessageEngine(nullptr);
      delete library;
    });
  return *run.engineLibrary;
}

// Takes the library out of use: neither the message readers nor any wrapper call it again.
void withdraw(vlm::EngineLibrary& library)
{
  library.setAccepted(false);
  if (MessageEngine() == &library.entries())
    SetMessageEngine(nullptr);
}

// Beside the program (a build tree, a portable copy), then where an installed copy keeps it.
QStringList engineFolders()
{
  if (!prg)
    return {};
  const std::u16string folder = prg->programFolder.toU16String();
  return {QString::fromStdU16String(folder), QString::fromStdU16String(installedEngineFolder(folder))};
}

void showLoadError(QWidget* owner, const std::u16string& content, const char16_t* caption, const char16_t* instruction)
{
  ShowTaskDialog(owner, content.c_str(), caption, kLoadDialogType, instruction, nullptr);
}

int notFound(volatileclass& run, QWidget* owner)
{
  showLoadError(owner,
                u"Cannot load validator DLL (this DLL is required). Reinstalling this software using the setup "
                u"program may correct the problem.",
                run.engineFileName.toU16String().c_str(), kCannotLoadInstruction);
  return kEngineNotFound;
}

int entryPointMissing(volatileclass& run, QWidget* owner)
{
  showLoadError(owner,
                u"Cannot initialize DLL pointers. This is usually caused by an older version of \"" +
                    run.engineFileName.toU16String() + u"\" or \"" + run.engineFileName2.toU16String() +
                    u"\" on your system.\n\nPlease try reinstalling and/or upgrading to the latest version so "
                    u"that the DLL is updated.",
                u"Velmora: DLL Pointer Initialization Error", u"Can't initialize DLL pointers.");
  return kEngineEntryMissing;
}

int tooOld(QWidget* owner, int version)
{
  showLoadError(owner,
                u"The validator DLL version (" + vlm::engineVersionText(version).toStdU16String() +
                    u") is too old for this version of the integrated editor (" + kEditorVersionText +
                    u"). Reinstalling this software using the setup program may correct the problem.",
                u"Velmora: DLL Version Is Too Old", u"Validator DLL is too old.");
  return kEngineTooOld;
}

int loadAndCheck(volatileclass& run, QWidget* owner, unsigned flags)
{
  vlm::EngineLibrary& library = libraryOf(run);
  const bool load = !((flags & kEngineLoadRepeatIdentity) && library.isLoaded());
  std::optional<WindowControl> hourglass;
  if (load && appHooks().mainForm && appHooks().mainForm() && !SplashForm) {
    hourglass.emplace(0x1, nullptr);
    hourglass->setScreenCursor(vlm::crHourGlass);
  }
  if (load) {
    SetStartupStatus(u"Loading DLL...", 1);
    withdraw(library);
    // A configuration handle belongs to the library instance that made it.
    if (library.isLoaded())
      run.configHandle = -1;
    if (!library.load(engineFolders()))
      return notFound(run, owner);
    SetStartupStatus(u"Initializing DLL pointers...", 0);
    if (library.bind() != 0)
      return entryPointMissing(run, owner);
  } else if (!library.isBound()) {
    // A repeat on a library that failed to bind: its entry points are not all there to call.
    return entryPointMissing(run, owner);
  }

  const api::EntryPoints& engine = library.entries();
  run.engineVersion = engine.VLMGetInteger3EZ(api::kGlobalVersion);
  engine.VLMSetString3W(api::kGlobalCallerVersion, kEditorVersionText);
  if (vlm::isEngineTooOld(run.engineVersion)) {
    withdraw(library);
    return tooOld(owner, run.engineVersion);
  }
  library.setAccepted(true);
  engine.VLMSetFlag2(api::kGlobalFlagGroup, 4, 1);
  engine.VLMSetPointer(api::kSpellService, reinterpret_cast<intptr_t>(spellService));
  SetMessageEngine(&library.entries());
  return kEngineLoaded;
}

// An exception broke off the load: the user is told why, and the run still ends through the
// queue, so the program never stays alive without a window. The report itself may fail too.
void showLoadException(volatileclass& run, QWidget* owner, const std::exception& error)
{
  try {
    StrStoreW content(u"The validator DLL could not be loaded because of an unexpected error.");
    AppendErrorText(error, content, nullptr);
    showLoadError(owner, content.toU16String(), run.engineFileName.toU16String().c_str(), kCannotLoadInstruction);
  } catch (...) {
  }
}

} // namespace

int LoadValidatorDLL(volatileclass& run, QWidget* owner, unsigned flags)
{
  int result = kEngineLoadFailed;
  try {
    result = loadAndCheck(run, owner, flags);
  } catch (const std::exception& error) {
    if (run.engineLibrary)
      withdraw(*run.engineLibrary);
    showLoadException(run, owner, error);
  }
  if (result < 0)
    run.queueQuit();
  return result;
}

int32_t loadDLLConfig(volatileclass& run)
{
  if (!run.engineLibrary || !run.engineLibrary->isLoaded())
    LoadValidatorDLL(run, nullptr, 0);
  // A library kept loaded after a failed bind or version check is never called.
  const api::EntryPoints* engine = UsableEngine(&run);
  if (!engine)
    throw Exception(u"volatileclass::loadDLLConfig(): DLL missing or bad");

  if (run.configHandle >= 0) {
    engine->VLMFreeHandle(run.configHandle, 0);
    run.configHandle = -1;
  }
  const int32_t configuration = engine->VLMGetNewHandle(api::kHandleConfiguration);
  if (configuration < 0)
    return run.configHandle;
  run.configHandle = configuration;
  engine->VLMSetStringW(configuration, api::kTextCaller, u"VLMEditor");
  engine->VLMReadFromRegistry(configuration, 0);
  if (engine->VLMHTMLConfiguration(0, configuration, api::kConfigLoadDefault) < 0) {
    ReportEngineFailure(kEngineReportConfigurationFile);
  } else {
    const char16_t* version = engine->VLMGetStringW(configuration, api::kTextConfigVersion);
    configurationVersion() = version ? version : u"";
    OnValidatorConfigLoaded(run);
  }
  return run.configHandle;
}

void OnValidatorConfigLoaded(volatileclass& run) { (void)run; }

const api::EntryPoints* UsableEngine(const volatileclass* run)
{
  if (!run || !run->engineLibrary || !run->engineLibrary->isUsable())
    return nullptr;
  return &run->engineLibrary->entries();
}

const api::EntryPoints* UsableEngine() { return UsableEngine(prg ? prg->runState : nullptr); }

const std::u16string& EngineConfigurationVersion() { return configurationVersion(); }

void SetEngineSpellService(VLMSpellServiceFn service) { spellService = service; }
