// The root object: construction order, program folders and the settings store, tear-down order.
#include "app/core/prgclass.h"
#include "app/core/apphooks.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/taskdialog.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "app/settings/programfolders.h"
#include "app/settings/toolsclass.h"
#include "engine/vlmengineapi.h"
#include "foundation/settings/zrregistryexw.h"
#include "platform/base/fileio.h"
#include "platform/base/nativepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>

prgclass* prg = nullptr;

namespace {
constexpr const char16_t* kProductKey = u"Software\\Corvanel\\Velmora Lite v6";

StrStoreW toStr(const std::u16string& s) { return StrStoreW(s); }

// "AppDataFolder" set to "none" switches the data folder off. Read without creating anything:
// a process that only hands its command line over must not write settings.
bool appDataFolderSettingIsNone()
{
  ZRRegistryExW probe(false);
  probe.SetRootKey(vlm::HKEY_CURRENT_USER);
  StrStoreW value;
  if (probe.OpenKeyReadOnly(kProductKey))
    probe.ReadString(u"AppDataFolder", value, 0);
  probe.CloseKeyAndFlush();
  return value.getLength() == 4 && strStoreEqualsNoCase(value, u"none");
}
// In portable mode the engine keeps its settings and log in the portable user-data folder, and a
// save the old content it puts aside, and Qt its own settings, so nothing is written to the home. Set
// before the engine is loaded; cleared otherwise, so a portable parent's setting is not inherited
// by a program started from it.
void placeFilesOfTheRun(bool portable, const std::u16string& userDataFolder)
{
  const bool inFolder = portable && !userDataFolder.empty();
  const QString folder = QString::fromStdU16String(userDataFolder);
  vlm::setSavedCopyFolder(inFolder ? QFile::encodeName(folder + QStringLiteral("/saved-copies")).toStdString()
                                   : std::string());
  // Qt keeps the file dialogs' state in its own user settings: in the user-data folder too.
  const QString xdgConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
  const QString qtSettings = inFolder ? folder
                             : QDir::isAbsolutePath(xdgConfig) ? xdgConfig
                                                               : QDir::homePath() + QStringLiteral("/.config");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qtSettings);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qtSettings);
  if (inFolder)
    qputenv(vlm::engineapi::kUserFolderVariable, QFile::encodeName(folder));
  else
    qunsetenv(vlm::engineapi::kUserFolderVariable);
}
} // namespace

ProgramStart ProgramStart::current(int argc, const char* const* argv)
{
  ProgramStart s;
  QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (exe.isEmpty() && argc > 0)
    exe = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
  s.executablePath = exe.toStdU16String();
  for (int i = 1; i < argc; ++i)
    s.arguments.push_back(vlm::pathFromNative(argv[i]));
  return s;
}

prgclass::prgclass(prgclass** rootHolder, const ProgramStart& start) : rootHolder_(rootHolder)
{
  InitProgramFolders(start);
  if (rootHolder_)
    *rootHolder_ = this;
  runState = new volatileclass();
  toolSettings = new toolsclass();
  editorConfig = new prgconfigclass();
  if (appHooks().createUpdateClient)
    appHooks().createUpdateClient(*this);
  interfaceSettings = new interfaceclass(settingsStore, runState);
}

prgclass::~prgclass()
{
  delete interfaceSettings;
  interfaceSettings = nullptr;
  delete editorConfig;
  editorConfig = nullptr;
  delete toolSettings;
  toolSettings = nullptr;
  if (updateClient && appHooks().deleteUpdateClient)
    appHooks().deleteUpdateClient(*this);
  delete runState;
  runState = nullptr;
  iniNameOverride.reset();
  delete settingsStore;
  settingsStore = nullptr;
  if (rootHolder_ && *rootHolder_ == this)
    *rootHolder_ = nullptr;
}

void prgclass::InitProgramFolders(const ProgramStart& start)
{
  QString folder = QFileInfo(QString::fromStdU16String(start.executablePath)).absolutePath();
  while (folder.size() > 1 && folder.endsWith(u'/'))
    folder.chop(1);
  programFolder = toStr(folder.toStdU16String());
  programDrive.setString(u"");  // POSIX paths have no drive

  ProgramFolderInputs in;
  in.programFolder = programFolder.toU16String();
  in.arguments = start.arguments;
  in.fileExists = [](const std::u16string& p) { return QFileInfo(QString::fromStdU16String(p)).isFile(); };
  in.folderExists = [](const std::u16string& p) { return QFileInfo(QString::fromStdU16String(p)).isDir(); };
  in.appDataFolderDisabled = appDataFolderSettingIsNone;
  in.applicationDataFolder = userApplicationDataFolder();
  const ProgramFolderPlan plan = planProgramFolders(in);

  installFolder = toStr(plan.installFolder);
  isPortable = plan.isPortable ? 1 : 0;
  iniFilePath = toStr(plan.iniFilePath);
  hasDataFolder = plan.hasDataFolder ? 1 : 0;
  userDataFolder = toStr(plan.userDataFolder);
  dataFolder = toStr(plan.dataFolder);
  if (plan.iniNameOverride)
    iniNameOverride = std::make_unique<StrStoreW>(*plan.iniNameOverride);

  settingsStore = new ZRRegistryExW(true);
  settingsStore->drivePrefix = programDrive;
  settingsStore->programFolderPrefix = programFolder;
  settingsStore->programFolderPrefix.append(u"/");
  if (isPortable && !settingsStore->OpenIniFile(true, iniFilePath)) {
    const std::u16string text = u"Cannot use \"" + iniFilePath.toU16String() +
                                u"\". Is the file read-only?\n\nTurning portable mode off.";
    ShowPlainMessageBox(nullptr, text.c_str(), u"Error - Turning Portable Mode Off", 0x10);
    isPortable = 0;
  }
  if (!plan.missingIniFile.empty()) {
    const std::u16string text = u"The settings file \"" + plan.missingIniFile +
                                u"\" named with -inifile does not exist.\n\nThe settings of the current user are used instead.";
    ShowPlainMessageBox(nullptr, text.c_str(), u"Velmora: Settings File Not Found", 0x30);
  }
  settingsStore->CloseKeyAndFlush();
  placeFilesOfTheRun(isPortable != 0, userDataFolder.toU16String());
}
