// Program folders and portable mode: the decision table.
#include "app/settings/programfolders.h"

#include "platform/base/charclass.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#ifndef VLM_ENGINE_FROM_BIN
// These can be set at build time. Both paths are relative to the program folder and go through
// relativeTo.
#define VLM_ENGINE_FROM_BIN "../lib/velmora-lite"
#endif
#ifndef VLM_DATA_FROM_BIN
#define VLM_DATA_FROM_BIN "../share/velmora-lite"
#endif

namespace {

// Compares UTF-16 unit by unit after lowering each unit; strings of different length never match.
bool equalsNoCase(std::u16string_view a, std::u16string_view b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (vlm::toLowerUnit(a[i]) != vlm::toLowerUnit(b[i]))
      return false;
  return true;
}

bool startsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
  return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

constexpr std::u16string_view kDefaultIniName = u"vlmoptions.ini";

// A folder that holds the shipped data has the schemes in it.
constexpr std::u16string_view kShippedDataMarker = u"/ParserSchemes";

std::u16string relativeTo(const std::u16string& programFolder, const char* relative)
{
  // cleanPath folds the ".." away: "/opt/app/bin" with "../share/x" gives "/opt/app/share/x".
  return QDir::cleanPath(QString::fromStdU16String(programFolder) + u'/' + QString::fromUtf8(relative)).toStdU16String();
}

} // namespace

std::u16string iniFileNameFromArguments(const std::vector<std::u16string>& arguments)
{
  std::u16string name(kDefaultIniName);
  size_t i = 0;
  // The scan stops at the first argument exactly equal to "-inifile" in any case; with none, the
  // default name is returned.
  while (i < arguments.size() && !equalsNoCase(arguments[i], u"-inifile"))
    ++i;
  // From there on, options whose name begins with "inifile" each give a value; the last wins.
  while (i + 1 < arguments.size() && startsWithNoCase(arguments[i], u"-inifile")) {
    name = arguments[i + 1];
    i += 2;
  }
  return name;
}

bool iniFileNamedInArguments(const std::vector<std::u16string>& arguments)
{
  // i + 1 < size demands a value after the option, so a "-inifile" given as the last argument does
  // not count.
  for (size_t i = 0; i + 1 < arguments.size(); ++i)
    if (equalsNoCase(arguments[i], u"-inifile"))
      return true;
  return false;
}

std::u16string iniFilePathFor(const std::u16string& programFolder, const std::u16string& iniName)
{
  // Only a leading "/" makes a name absolute; "~/a.ini" or "./a.ini" are joined to the program
  // folder.
  if (!iniName.empty() && iniName[0] == u'/')
    return iniName;
  return programFolder + u"/" + iniName;
}

ProgramFolderPlan planProgramFolders(const ProgramFolderInputs& in)
{
  ProgramFolderPlan plan;
  plan.installFolder = shippedDataFolder(in.programFolder, in.folderExists);
  const std::u16string iniPath = iniFilePathFor(in.programFolder, iniFileNameFromArguments(in.arguments));
  // With no fileExists given, the ini file counts as absent and registry mode follows.
  const bool iniExists = in.fileExists && in.fileExists(iniPath);
  if (!iniExists && iniFileNamedInArguments(in.arguments))
    plan.missingIniFile = iniPath;
  if (iniExists) {
    plan.isPortable = true;
    plan.iniFilePath = iniPath;
    plan.hasDataFolder = true;
    // The user data sit beside the ini file. "/p/work.ini" gives "/p/PortableUserData-work" and
    // the override "work", and "/p/a.cfg" gives "-a.cfg". "/p/VLMOPTIONS.INI" gives
    // "/p/PortableUserData" with no override.
    const size_t slash = iniPath.rfind(u'/');
    const std::u16string folder = slash == std::u16string::npos ? std::u16string() : iniPath.substr(0, slash);
    std::u16string fileName = slash == std::u16string::npos ? iniPath : iniPath.substr(slash + 1);
    plan.userDataFolder = folder + u"/PortableUserData";
    if (!equalsNoCase(fileName, kDefaultIniName)) {
      if (fileName.size() >= 4 && equalsNoCase(std::u16string_view(fileName).substr(fileName.size() - 4), u".ini"))
        fileName.resize(fileName.size() - 4);
      plan.userDataFolder += u"-" + fileName;
      plan.iniNameOverride = fileName;
    }
    plan.dataFolder = plan.userDataFolder;
    return plan;
  }
  // A missing check counts as not disabled. An empty application-data folder leaves hasDataFolder
  // false and both folders empty.
  if (!(in.appDataFolderDisabled && in.appDataFolderDisabled()) && !in.applicationDataFolder.empty()) {
    plan.hasDataFolder = true;
    plan.userDataFolder = in.applicationDataFolder;
    // Trailing slashes go but a lone "/" stays, so "/home/u/" becomes "/home/u" before the fixed
    // product subfolder is appended.
    while (plan.userDataFolder.size() > 1 && plan.userDataFolder.back() == u'/')
      plan.userDataFolder.pop_back();
    plan.dataFolder = plan.userDataFolder + u"/Corvanel/Velmora Lite/12.0";
  }
  return plan;
}

std::u16string installedEngineFolder(const std::u16string& programFolder)
{
  return relativeTo(programFolder, VLM_ENGINE_FROM_BIN);
}

std::u16string installedDataFolder(const std::u16string& programFolder)
{
  return relativeTo(programFolder, VLM_DATA_FROM_BIN);
}

std::u16string shippedDataFolder(const std::u16string& programFolder,
                                 const std::function<bool(const std::u16string&)>& folderExists)
{
  // Without folderExists the program folder is taken unchecked. Otherwise the installed layout is
  // chosen only when its marker folder exists.
  if (!folderExists || folderExists(programFolder + std::u16string(kShippedDataMarker)))
    return programFolder;
  const std::u16string installed = installedDataFolder(programFolder);
  return folderExists(installed + std::u16string(kShippedDataMarker)) ? installed : programFolder;
}

bool holdsShippedData(const std::u16string& folder)
{
  // Unlike shippedDataFolder, this asks the file system directly; an empty folder is never taken.
  return !folder.empty() && QFileInfo(QString::fromStdU16String(folder + std::u16string(kShippedDataMarker))).isDir();
}

std::u16string userApplicationDataFolder()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdU16String();
}

bool strStoreEqualsNoCase(const StrStoreW& string, const char16_t* text)
{
  try {
    return StrStoreW::isEqualNoCase(string, StrStoreW(text ? text : u""));
  } catch (const Exception& e) {
    throwTagged(u"2011041294: ", e);
  }
}
