// Program folders and portable mode: which ini file, which data folders.
#include "app/settings/programfolders.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One case for planProgramFolders: the command-line arguments, the set of paths that exist, what
// the AppDataFolder check answers, and the whole plan expected back; rows that do not set
// missingIniFile expect it empty.
struct Row {
  const char* name;
  std::vector<std::u16string> arguments;
  std::set<std::u16string> existing;
  bool appDataDisabled;
  bool portable;
  std::u16string iniFilePath;
  std::u16string userDataFolder;
  std::u16string dataFolder;
  // nullopt when no named ini file is used; otherwise the file name without its folder and without
  // a .ini ending, as in "Demo" for Demo.INI or "settings" for a name with no ending.
  std::optional<std::u16string> override;
  std::u16string missingIniFile = u"";
};

TEST(ProgramFolders, PortableTable)
{
  const std::u16string prog = u"/opt/vlm";
  // An ini file beside the program, or one given by -inifile, makes the run portable with its data
  // folder beside that ini file; a name other than the default adds "-" and the name, as in
  // PortableUserData-Demo. A named file that does not exist falls back to the user's folder and is
  // reported in missingIniFile, and -inifile with no value means the default name.
  const Row rows[] = {
    {"no ini file: data under the user's folder", {}, {}, false, false, u"",
     u"/home/u/.local/share", u"/home/u/.local/share/Corvanel/Velmora Lite/12.0", std::nullopt},
    {"AppDataFolder none: no data folder", {}, {}, true, false, u"", u"", u"", std::nullopt},
    {"vlmoptions.ini beside the program", {}, {u"/opt/vlm/vlmoptions.ini"}, false, true, u"/opt/vlm/vlmoptions.ini",
     u"/opt/vlm/PortableUserData", u"/opt/vlm/PortableUserData", std::nullopt},
    {"-inifile relative: looked up in the program folder", {u"-inifile", u"Demo.INI", u"a.html"},
     {u"/opt/vlm/Demo.INI"}, false, true, u"/opt/vlm/Demo.INI",
     u"/opt/vlm/PortableUserData-Demo", u"/opt/vlm/PortableUserData-Demo", u"Demo"},
    {"-inifile absolute: used unchanged", {u"-inifile", u"/media/usb/cfg/x.ini"}, {u"/media/usb/cfg/x.ini"}, false, true,
     u"/media/usb/cfg/x.ini", u"/media/usb/cfg/PortableUserData-x", u"/media/usb/cfg/PortableUserData-x", u"x"},
    {"-inifile given twice: the last wins", {u"-INIFILE", u"a.ini", u"-inifile", u"b.ini"}, {u"/opt/vlm/a.ini", u"/opt/vlm/b.ini"},
     false, true, u"/opt/vlm/b.ini", u"/opt/vlm/PortableUserData-b", u"/opt/vlm/PortableUserData-b", u"b"},
    {"-inifile naming a missing file: registry mode, and said", {u"-inifile", u"none.ini"}, {u"/opt/vlm/vlmoptions.ini"}, false,
     false, u"", u"/home/u/.local/share", u"/home/u/.local/share/Corvanel/Velmora Lite/12.0", std::nullopt,
     u"/opt/vlm/none.ini"},
    {"-inifile without a value: the default name", {u"-inifile"}, {u"/opt/vlm/vlmoptions.ini"}, false, true,
     u"/opt/vlm/vlmoptions.ini", u"/opt/vlm/PortableUserData", u"/opt/vlm/PortableUserData", std::nullopt},
    {"a name without .ini", {u"-inifile", u"settings"}, {u"/opt/vlm/settings"}, false, true, u"/opt/vlm/settings",
     u"/opt/vlm/PortableUserData-settings", u"/opt/vlm/PortableUserData-settings", u"settings"},
  };
  for (const Row& r : rows) {
    ProgramFolderInputs in;
    in.programFolder = prog;
    in.arguments = r.arguments;
    // The existence check answers only from the row's set, so no real path on disk affects the
    // plan.
    in.fileExists = [&](const std::u16string& p) { return r.existing.count(p) > 0; };
    int asked = 0;
    // Counts the calls, so the last check can prove the AppDataFolder setting is read exactly once
    // in registry mode and not at all in portable mode.
    in.appDataFolderDisabled = [&] { ++asked; return r.appDataDisabled; };
    // Given with a trailing slash; the expected userDataFolder has none, so the plan must trim it
    // before it appends the product path for dataFolder.
    in.applicationDataFolder = u"/home/u/.local/share/";
    const ProgramFolderPlan plan = planProgramFolders(in);
    EXPECT_EQ(plan.isPortable, r.portable) << r.name;
    EXPECT_EQ(plan.iniFilePath, r.iniFilePath) << r.name;
    EXPECT_EQ(plan.userDataFolder, r.userDataFolder) << r.name;
    EXPECT_EQ(plan.dataFolder, r.dataFolder) << r.name;
    // hasDataFolder must match a non-empty dataFolder, which the "AppDataFolder none" row makes
    // false.
    EXPECT_EQ(plan.hasDataFolder, !r.dataFolder.empty()) << r.name;
    EXPECT_EQ(plan.iniNameOverride, r.override) << r.name;
    EXPECT_EQ(plan.missingIniFile, r.missingIniFile) << r.name;
    EXPECT_EQ(asked, r.portable ? 0 : 1) << r.name;  // the store is not read in portable mode
  }
}

// shippedDataFolder takes the program folder when ParserSchemes is in it, else the installed share
// folder when that holds ParserSchemes, else the program folder; planProgramFolders must put the
// same answer in installFolder.
TEST(ProgramFolders, ShippedDataBesideTheProgramElseInTheInstalledLayout)
{
  // Only the start and the end of the engine folder are checked, so whatever lies between the lib
  // folder and the last name is left open.
  const std::u16string engine = installedEngineFolder(u"/usr/local/bin");
  EXPECT_TRUE(engine.starts_with(u"/usr/local/lib") && engine.ends_with(u"/velmora-lite"));
  // The data folder of an installed copy is found in the share folder next to bin under the same
  // prefix.
  EXPECT_EQ(installedDataFolder(u"/usr/local/bin"), u"/usr/local/share/velmora-lite");
  struct Case { const char* name; std::set<std::u16string> folders; std::u16string expected; };
  const Case cases[] = {
    {"build tree or portable copy", {u"/opt/b/bin/ParserSchemes", u"/opt/b/share/velmora-lite/ParserSchemes"}, u"/opt/b/bin"},
    {"installed copy", {u"/opt/b/share/velmora-lite/ParserSchemes"}, u"/opt/b/share/velmora-lite"},
    {"neither: the program folder", {}, u"/opt/b/bin"},
  };
  for (const Case& c : cases) {
    // The same existence check feeds both the free function and the plan, so the two must agree
    // case by case.
    const auto exists = [&](const std::u16string& p) { return c.folders.count(p) > 0; };
    EXPECT_EQ(shippedDataFolder(u"/opt/b/bin", exists), c.expected) << c.name;
    ProgramFolderInputs in;
    in.programFolder = u"/opt/b/bin";
    in.folderExists = exists;
    EXPECT_EQ(planProgramFolders(in).installFolder, c.expected) << c.name;
  }
}

// Case is ignored but length is not, so a trailing blank makes the texts differ; an empty store
// equals a null string.
TEST(ProgramFolders, EqualsNoCase)
{
  EXPECT_TRUE(strStoreEqualsNoCase(StrStoreW(u"NONE"), u"none"));
  EXPECT_FALSE(strStoreEqualsNoCase(StrStoreW(u"none "), u"none"));
  EXPECT_TRUE(strStoreEqualsNoCase(StrStoreW(), nullptr));
}

} // namespace
