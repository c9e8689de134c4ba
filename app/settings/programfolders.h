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

// Whether the arguments name an ini file ("-inifile" followed by a value).
bool iniFileNamedInArguments(const std::vector<std::u16string>& arguments);

// An absolute name is used as it is; any other is taken in the program folder.
std::u16string iniFilePathFor(const std::u16string& programFolder, const std::u16string& iniName);

struct ProgramFolderPlan {
  std::u16string installFolder;    // where the shipped data is (installedDataFolder)
  std::u16string iniFilePath;      // empty unless portable
  std::u16string missingIniFile;   // named with "-inifile" but not there: registry mode instead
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
  std::function<bool(const std::u16string&)> folderExists;
  // Asked in registry mode only: "AppDataFolder" of the settings is "none" (any case).
  std::function<bool()> appDataFolderDisabled;
  // Whether folder holds the shipped data (its ParserSchemes folder is there). A stored install
// folder that does not is not used: the program folder moved, or the copy that wrote it is gone.
bool holdsShippedData(const std::u16string& folder);

// The user's application-data folder (XDG data home), empty when unknown.
  std::u16string applicationDataFolder;
};

ProgramFolderPlan planProgramFolders(const ProgramFolderInputs& in);

// Where an installed copy keeps what is not beside the program: the engine library in
// ../lib/velmora-lite and the shipped data in ../share/velmora-lite, relative to the program
// folder (as the build's install layout places them).
std::u16string installedEngineFolder(const std::u16string& programFolder);
std::u16string installedDataFolder(const std::u16string& programFolder);
// The shipped data (schemes, templates, help): beside the program when it is there (a build
// tree, a portable copy), else in the installed layout when it is there, else the program folder.
std::u16string shippedDataFolder(const std::u16string& programFolder,
                                 const std::function<bool(const std::u16string&)>& folderExists);

// Whether folder holds the shipped data (its ParserSchemes folder is there). A stored install
// folder that does not is not used: the program folder moved, or the copy that wrote it is gone.
bool holdsShippedData(const std::u16string& folder);

// The user's application-data folder: $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::u16string userApplicationDataFolder();

// Case-insensitive equality of a string and a text (null counts as empty). A failure inside is
// raised again as an Exception tagged "2011041294: ".
bool strStoreEqualsNoCase(const StrStoreW& string, const char16_t* text);
