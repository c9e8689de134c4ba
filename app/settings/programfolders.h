// Where the program lives, whether it runs portable (all settings in an ini file beside it) and
// where the user's data folders are. The decisions are plain functions; InitProgramFolders
// (prgclass) applies them and creates the settings store.
#pragma once

#include "foundation/strstorew.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The ini file name of portable mode: "vlmoptions.ini", or the value of the last of the
// "-inifile" options that follow the first argument that is exactly "-inifile" (any case).
// arguments: the program's arguments without its own path.
std::u16string iniFileNameFromArguments(const std::vector<std::u16string>& arguments);

// An absolute name is used as it is; any other is taken in the program folder.
std::u16string iniFilePathFor(const std::u16string& programFolder, const std::u16string& iniName);

struct ProgramFolderPlan {
  std::u16string iniFilePath;      // empty unless portable
  bool isPortable = false;
  bool hasDataFolder = false;
  std::u16string userDataFolder;
  std::u16string dataFolder;
  std::optional<std::u16string> iniNameOverride;  // the ini file's base name when not "vlmoptions.ini"
};

struct ProgramFolderInputs {
  std::u16string programFolder;
  std::vector<std::u16string> arguments;
  std::function<bool(const std::u16string&)> fileExists;
  // Asked in registry mode only: "AppDataFolder" of the settings is "none" (any case).
  std::function<bool()> appDataFolderDisabled;
  // The user's application-data folder (XDG data home), empty when unknown.
  std::u16string applicationDataFolder;
};

ProgramFolderPlan planProgramFolders(const ProgramFolderInputs& in);

// The user's application-data folder: $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::u16string userApplicationDataFolder();

// Case-insensitive equality of a string and a text (null counts as empty). A failure inside is
// raised again as an Exception tagged "2011041294: ".
bool strStoreEqualsNoCase(const StrStoreW& string, const char16_t* text);
