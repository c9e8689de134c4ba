// The root object: one per process, reached through the global pointer prg. Owns the settings
// store, the settings objects, the run-time state, the folder paths and the queue lock.
#pragma once

#include "app/core/programstart.h"
#include "foundation/strstorew.h"

#include <cstdint>
#include <memory>
#include <mutex>

class interfaceclass;
class volatileclass;
class prgconfigclass;
class toolsclass;
class AccessControlW;
class ZRRegistryExW;

class prgclass {
public:
  // Works out the folders and the settings store, stores itself into *rootHolder, then creates
  // the run-time state, tool settings, editor settings, the update client and last the
  // interface settings (which read the file filters).
  prgclass(prgclass** rootHolder, const ProgramStart& start);
  ~prgclass();
  prgclass(const prgclass&) = delete;
  prgclass& operator=(const prgclass&) = delete;

  interfaceclass* interfaceSettings = nullptr;  // owned
  volatileclass* runState = nullptr;            // owned; the main form's destructor deletes it and clears this
  prgconfigclass* editorConfig = nullptr;       // owned
  toolsclass* toolSettings = nullptr;           // owned
  AccessControlW* updateClient = nullptr;       // owned; made and deleted through AppHooks
  std::recursive_mutex queueLock;               // guards the command queue; taken without waiting
  ZRRegistryExW* settingsStore = nullptr;       // owned; the one settings store
  uint8_t hasDataFolder = 0;
  StrStoreW userDataFolder;
  StrStoreW dataFolder;
  StrStoreW installFolder;   // program folder, replaced by "InstallDirV120" when set
  uint8_t isPortable = 0;
  StrStoreW programFolder;   // folder of the executable, no trailing "/"
  StrStoreW programDrive;    // always empty: POSIX paths have no drive
  StrStoreW iniFilePath;     // the ini file of portable mode, empty otherwise
  std::unique_ptr<StrStoreW> iniNameOverride;  // the ini file's base name when not "vlmoptions.ini"

private:
  void InitProgramFolders(const ProgramStart& start);
  prgclass** rootHolder_;
};

// The root pointer: set by prgclass's constructor, cleared by its destructor.
extern prgclass* prg;
