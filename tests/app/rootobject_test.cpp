// The root object and run-time state: folders, portable mode, inserters, the command queue, the
// printer settings and the main-form defaults.
#include "appenv.h"

#include "app/core/apphooks.h"
#include "app/core/commandqueue.h"
#include "app/core/printersettings.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/settingsio.h"
#include "foundation/settings/zrregistryexw.h"
#include "platform/base/settings/registry.h"

#include <QFile>
#include <QWidget>

namespace {

// The tests use AppEnvironment's makeRoot, dropRoot, path, programFolder and dialogs helpers.
class RootObjectTest : public AppEnvironment {};

// Copies the queued command texts in queue order, so a whole queue can be checked in one
// comparison.
std::vector<std::u16string> queueOf(const volatileclass& run)
{
  std::vector<std::u16string> out;
  for (unsigned i = 0; i < run.commandQueue.getCount(); ++i)
    out.push_back(run.commandQueue.getPointer(i)->text.toU16String());
  return out;
}

// In registry mode the install folder is the program folder, there is no drive part, and the data
// folder lies under the fixture's data path.
TEST_F(RootObjectTest, RegistryModeFoldersAndInserters)
{
  prgclass& root = makeRoot();
  EXPECT_EQ(prg, &root);
  EXPECT_EQ(root.programFolder.toU16String(), programFolder());
  EXPECT_EQ(root.installFolder.toU16String(), programFolder());
  EXPECT_TRUE(root.programDrive.isEmpty());
  EXPECT_FALSE(root.isPortable);
  EXPECT_TRUE(root.hasDataFolder);
  EXPECT_EQ(root.dataFolder.toU16String(), path("data").toStdU16String() + u"/Corvanel/Velmora Lite/12.0");

  const volatileclass& run = *root.runState;
  EXPECT_EQ(run.runFlags, 0x10u);
  EXPECT_EQ(run.configHandle, -1);
  EXPECT_EQ(run.engineFileName.toU16String(), u"vlmvalidatorliteV120.so");
  // Five inserters in a fixed order, each with its own kind and a top position that grows by 50
  // from 100: the fifth sits at 100 + 50 * 4 = 300.
  ASSERT_EQ(run.inserters.getCount(), 5u);
  const char16_t* ids[] = {u"TagInserter", u"CSSInserter", u"UserInserter", u"JavaScriptInserter", u"PHPInserter"};
  const int kinds[] = {0x1, 0x2, 0x2000, 0x4000, 0x1000};
  for (unsigned i = 0; i < 5; ++i) {
    EXPECT_EQ(run.inserters.getPointer(i)->id.toU16String(), ids[i]);
    EXPECT_EQ(run.inserters.getPointer(i)->kind, kinds[i]);
    EXPECT_EQ(run.inserters.getPointer(i)->top, 100 + 50 * static_cast<int>(i));
  }
  // The first inserter's config file and the documentation folder are checked only after
  // LoadSettings, which places them in the data folder and the program folder.
  ASSERT_TRUE(LoadSettings());
  EXPECT_EQ(run.inserters.getPointer(0)->configFile.toU16String(), root.dataFolder.toU16String() + u"/taginsertercfg.txt");
  EXPECT_EQ(run.documentationFolder.toU16String(), programFolder() + u"/Documentation");

  // dropRoot must clear the global prg as well as destroy the root.
  dropRoot();
  EXPECT_EQ(prg, nullptr);
}

// With "NONE" stored, the root starts without a data folder, and after LoadSettings the program
// folder serves as the data folder, so new templates are looked for there.
TEST_F(RootObjectTest, AppDataFolderNoneMeansNoDataFolderAndTheInstallFolderIsUsed)
{
  {
    // The block closes the key before makeRoot reads the store.
    vlm::Registry reg;
    ASSERT_TRUE(reg.OpenKey(u"\\Software\\Corvanel\\Velmora Lite v6", true));
    reg.WriteString(u"AppDataFolder", u"NONE");
  }
  prgclass& root = makeRoot();
  EXPECT_FALSE(root.hasDataFolder);
  EXPECT_TRUE(root.dataFolder.isEmpty());
  ASSERT_TRUE(LoadSettings());
  EXPECT_EQ(root.dataFolder.toU16String(), programFolder());
  EXPECT_EQ(root.runState->dataTemplatesFolder.toU16String(), programFolder() + u"/NewTemplates");
}

TEST_F(RootObjectTest, IniFileWithAnotherNameGivesItsOwnDataFolder)
{
  // An empty file is enough, since only its existence makes the run portable; the relative name is
  // looked up in the program folder.
  QFile(path("prog") + "/Demo.INI").open(QIODevice::WriteOnly);
  prgclass& root = makeRoot({u"-inifile", u"Demo.INI", u"a.html"});
  EXPECT_TRUE(root.isPortable);
  EXPECT_EQ(root.iniFilePath.toU16String(), programFolder() + u"/Demo.INI");
  EXPECT_EQ(root.userDataFolder.toU16String(), programFolder() + u"/PortableUserData-Demo");
  ASSERT_TRUE(root.iniNameOverride);
  EXPECT_EQ(root.iniNameOverride->toU16String(), u"Demo");
}

TEST_F(RootObjectTest, PortableModeGivesTheEngineThePortableFolder)
{
  QFile(path("prog") + "/vlmoptions.ini").open(QIODevice::WriteOnly);
  prgclass& portable = makeRoot();
  ASSERT_TRUE(portable.isPortable);
  // A portable run hands the engine its user folder through the VLM_ENGINE_USER_DIR environment
  // variable.
  EXPECT_EQ(qgetenv("VLM_ENGINE_USER_DIR"), QFile::encodeName(path("prog") + "/PortableUserData"));
  QFile::remove(path("prog") + "/vlmoptions.ini");
  // With the ini file gone, the second root runs in registry mode and must unset the variable the
  // first one set.
  makeRoot();
  EXPECT_TRUE(qgetenv("VLM_ENGINE_USER_DIR").isNull()) << "a registry run leaves the engine its own folders";
  // Neither start may show a dialog.
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(RootObjectTest, MissingIniFileIsSaidAndTheUsersSettingsAreUsed)
{
  // gone.ini is never created, so the run falls back to registry mode and shows exactly one
  // warning that names the full path looked up in the program folder.
  prgclass& root = makeRoot({u"-inifile", u"gone.ini", u"a.html"});
  EXPECT_FALSE(root.isPortable);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Settings File Not Found");
  EXPECT_NE(dialogs().last().content.find(programFolder() + u"/gone.ini"), std::u16string::npos);
  EXPECT_EQ(dialogs().last().icon, TaskDialogIcon::warning);
}

TEST_F(RootObjectTest, ConstructionWritesNoSettings)
{
  // A process that only hands its command line over must leave the settings untouched.
  makeRoot();
  dropRoot();
  // Building and dropping a root alone must not create the user's settings file.
  EXPECT_FALSE(QFile::exists(path("config") + "/velmora-lite/user.reg"));
}

// Commands are appended unless kQueueAtFront puts them first; empty and null texts are dropped, so
// only two entries remain after the first four calls.
TEST_F(RootObjectTest, QueueCommandTable)
{
  volatileclass& run = *makeRoot().runState;
  QueueCommand(&run, u"b.html", 0);
  QueueCommand(&run, u"a.html", kQueueAtFront);
  QueueCommand(&run, u"", 0);
  QueueCommand(&run, nullptr, 0);
  EXPECT_EQ(queueOf(run), (std::vector<std::u16string>{u"a.html", u"b.html"}));
  // Three identical commands queued with kQueueReplaceEqual leave a single entry.
  for (int i = 0; i < 3; ++i)
    QueueCommand(&run, u"-CheckForFileTimeChange", kQueueReplaceEqual);
  QueueCommand(&run, u"c.html", 0);
  // This text differs from the queued entry only in case, yet the older entry goes and the new one
  // is appended after c.html, so the match ignores case and the replacement takes the back of the
  // queue.
  QueueCommand(&run, u"-checkforfiletimechange", kQueueReplaceEqual);
  EXPECT_EQ(queueOf(run), (std::vector<std::u16string>{u"a.html", u"b.html", u"c.html", u"-checkforfiletimechange"}));

  // queueQuit clears every queued command, leaves only -Quit and sets kRunQuitAtFirstIdle.
  run.queueQuit();
  EXPECT_EQ(queueOf(run), std::vector<std::u16string>{u"-Quit"});
  EXPECT_EQ(run.runFlags & kRunQuitAtFirstIdle, kRunQuitAtFirstIdle);
}

TEST_F(RootObjectTest, QuitWhileTheMainFormExistsIsAnnouncedOnTheStatusLine)
{
  volatileclass& run = *makeRoot().runState;
  // The hooks are global, so a copy is put back at the end for the tests that follow.
  AppHooks saved = appHooks();
  QWidget form;
  std::u16string status;
  int kind = -1;
  appHooks().mainForm = [&] { return &form; };
  appHooks().setStatusText = [&](const char16_t* text, int k) { status = text; kind = k; return 1; };
  // The quit command is matched without case; it returns 1 and puts the notice on the status line
  // through the setStatusText hook.
  EXPECT_EQ(QueueCommand(&run, u"-QUIT", 0), 1);
  EXPECT_EQ(status, u"Quit signal received.");
  EXPECT_EQ(kind, 8);
  // A longer word that starts with -Quit returns 0, so the quit case needs the whole word.
  EXPECT_EQ(QueueCommand(&run, u"-Quitter", 0), 0);
  appHooks() = saved;
}

// Stored printer text that does not parse gives the defaults and reads back empty afterwards, so
// it fails only once; later calls hand back the same object.
TEST_F(RootObjectTest, BadPrinterTextIsForgottenOnceAndDefaultsUsed)
{
  {
    vlm::Registry reg;
    ASSERT_TRUE(reg.OpenKey(u"\\Software\\Corvanel\\Velmora Lite v6\\Editor\\Options", true));
    reg.WriteString(u"PrinterOptionsV1101", u"garbage without equals");
  }
  volatileclass& run = *makeRoot().runState;
  // Loaded on the first call; the last check shows that a second call returns the same pointer.
  const PrinterSettings* p = run.GetPrinter();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, PrinterSettings());
  EXPECT_EQ(p->units, 1);
  EXPECT_EQ(p->marginLeft, 0.5);
  EXPECT_EQ(p->footerTemplate, u"Page [Page] of [PagesCount] - [Title]");
  vlm::Registry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\Software\\Corvanel\\Velmora Lite v6\\Editor\\Options"));
  EXPECT_EQ(reg.ReadString(u"PrinterOptionsV1101"), u"");
  EXPECT_EQ(run.GetPrinter(), p);
}

TEST_F(RootObjectTest, PrinterSettingsRoundTrip)
{
  volatileclass& run = *makeRoot().runState;
  PrinterSettings* p = run.GetPrinter();
  p->units = 0;
  p->marginTop = 12.5;
  p->orientation = 1;
  p->printerName = u"Office \u00E9";
  p->headerTemplate = u"[Title]=x";
  // storePrinterOptions writes the settings to the store, and a new root that reads them must give
  // an equal object.
  ASSERT_TRUE(run.storePrinterOptions(0));
  const PrinterSettings saved = *p;
  dropRoot();
  EXPECT_EQ(*makeRoot().runState->GetPrinter(), saved);

  PrinterSettings out;
  // fromText returns false for a Units value of 7, an unknown key and a margin that is not a
  // number.
  EXPECT_FALSE(PrinterSettings::fromText(u"Units=7\n", out));
  EXPECT_FALSE(PrinterSettings::fromText(u"Colour=red\n", out));
  EXPECT_FALSE(PrinterSettings::fromText(u"MarginLeft=abc\n", out));
  // A text that names only the footer is accepted, its CRLF line end is removed, and the fields it
  // does not name come out at their defaults, such as marginLeft 0.5.
  EXPECT_TRUE(PrinterSettings::fromText(u"Footer=only the footer\r\n", out));
  EXPECT_EQ(out.footerTemplate, u"only the footer");
  EXPECT_EQ(out.marginLeft, 0.5);
}

// The rows sit either side of a 1024x768 screen. At 1024x768 the form keeps 20 pixels from each
// side of the work area (984 = 1024 - 40, 698 = 738 - 40); one pixel less in each direction gives
// a fixed 780x580 at 10,10; a wide but short screen keeps the 20-pixel sides but takes the small
// top and height.
TEST(MainFormDefaults, ScreenSizeEdges)
{
  struct Row { int w, h, ww, wh; MainFormRect r; };
  const Row rows[] = {
    {1024, 768, 1024, 738, {20, 20, 984, 698}},
    {1023, 767, 1023, 737, {10, 10, 780, 580}},
    {1920, 600, 1920, 570, {20, 10, 1880, 580}},
  };
  for (const Row& r : rows) {
    const MainFormRect got = defaultMainFormRect(r.w, r.h, r.ww, r.wh);
    EXPECT_EQ(got.left, r.r.left);
    EXPECT_EQ(got.top, r.r.top);
    EXPECT_EQ(got.width, r.r.width);
    EXPECT_EQ(got.height, r.r.height);
  }
}

} // namespace
