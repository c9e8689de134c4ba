// Program folders and portable mode: the decision table.
#include "app/settings/programfolders.h"

#include "platform/base/charclass.h"

#include <QStandardPaths>
#include <QString>

namespace {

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

} // namespace

std::u16string iniFileNameFromArguments(const std::vector<std::u16string>& arguments)
{
  std::u16string name(kDefaultIniName);
  size_t i = 0;
  while (i < arguments.size() && !equalsNoCase(arguments[i], u"-inifile"))
    ++i;
  // From there on, options whose name begins with "inifile" each give a value; the last wins.
  while (i + 1 < arguments.size() && startsWithNoCase(arguments[i], u"-inifile")) {
    name = arguments[i + 1];
    i += 2;
  }
  return name;
}

std::u16string iniFilePathFor(const std::u16string& programFolder, const std::u16string& iniName)
{
  if (!iniName.empty() && iniName[0] == u'/')
    return iniName;
  return programFolder + u"/" + iniName;
}

ProgramFolderPlan planProgramFolders(const ProgramFolderInputs& in)
{
  ProgramFolderPlan plan;
  const std::u16string iniPath = iniFilePathFor(in.programFolder, iniFileNameFromArguments(in.arguments));
  if (in.fileExists && in.fileExists(iniPath)) {
    plan.isPortable = true;
    plan.iniFilePath = iniPath;
    plan.hasDataFolder = true;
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
  if (!(in.appDataFolderDisabled && in.appDataFolderDisabled()) && !in.applicationDataFolder.empty()) {
    plan.hasDataFolder = true;
    plan.userDataFolder = in.applicationDataFolder;
    while (plan.userDataFolder.size() > 1 && plan.userDataFolder.back() == u'/')
      plan.userDataFolder.pop_back();
    plan.dataFolder = plan.userDataFolder + u"/Corvanel/Velmora Lite/12.0";
  }
  return plan;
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
