// Loading the validator engine library for the run, checking its version, and creating the
// engine's configuration handle. The library object is owned by the run-time state
// (volatileclass::engineLibrary) and closed when that state is deleted, after everything else.
#pragma once

#include "engine/vlmengineapi.h"

#include <cstdint>
#include <string>

class QWidget;
class volatileclass;

// Answers of LoadValidatorDLL. Every negative answer has shown its dialog and queued the quit.
enum EngineLoadResult : int {
  kEngineLoaded = 0,
  kEngineNotFound = -1,      // neither library file could be loaded
  kEngineEntryMissing = -2,  // an entry point is missing: kept loaded, never called
  kEngineTooOld = -3,        // the version is below the accepted one: kept loaded, never called
  kEngineLoadFailed = -6,    // an exception broke off the load
};

// LoadValidatorDLL flag: with a library already loaded, skip loading and binding and repeat
// only the version check and the identity calls.
inline constexpr unsigned kEngineLoadRepeatIdentity = 0x2;

// The editor's version as it introduces itself to the engine and prints it in the too-old report.
inline constexpr const char16_t* kEditorVersionText = u"12.0110";

// Loads the library (beside the program first, then by the system's search), binds its entry
// points, checks its version and tells it who calls. owner (may be null) owns the dialogs.
int LoadValidatorDLL(volatileclass& run, QWidget* owner, unsigned flags);

// (Re)creates the configuration handle of the run and returns it (-1 when the engine gives none).
// Loads the library first when none is loaded; throws Exception when it cannot be used.
int32_t loadDLLConfig(volatileclass& run);

// Called each time a configuration has been loaded successfully. Nothing to do yet.
void OnValidatorConfigLoaded(volatileclass& run);

// The entry points of the run's library when it is bound and accepted; null otherwise (not loaded,
// a missing entry point, too old). Without an argument: the root object's run-time state.
const vlm::engineapi::EntryPoints* UsableEngine(const volatileclass* run);
const vlm::engineapi::EntryPoints* UsableEngine();

// The configuration version (engine text 7001) read by the last successful loadDLLConfig; empty
// before. The update check sends it.
const std::u16string& EngineConfigurationVersion();

// The spell-check service installed into the engine (VLMSetPointer 30002) by each accepted load;
// null until the spell-check service sets it.
void SetEngineSpellService(VLMSpellServiceFn service);
