// Settings load and save: the value names written on a first run (golden), the round trip of
// every field, the clamps, portable paths and what a process that hands over leaves untouched.
#include "appenv.h"

#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "app/settings/settingsio.h"
#include "app/settings/settingsmessages.h"
#include "app/settings/toolsclass.h"
#include "foundation/settings/zrregistryexw.h"
#include "platform/base/filelock.h"
#include "platform/base/settings/registry.h"
#include "platform/base/settings/registrystore.h"
#include "platform/base/settings/storechangeset.h"
#include "support/settingsdump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Reads a fixture from the test data folder through the golden reader, for comparison line by
// line.
QString readFixture(const char* name)
{
  return vlmtest::readGolden(QString(VLM_TEST_DATA_DIR) + "/" + name);
}

class SettingsTest : public AppEnvironment {};

// On a first run LoadSettings sets kRunFirstAfterInstall and writes every value at its default.
// The dump of the whole product key must then match the fixture, and a second start must not count
// as a first run.
TEST_F(SettingsTest, FirstRunWritesEveryValueWithItsDefault)
{
  prgclass& root = makeRoot();
  ASSERT_FALSE(root.isPortable);
  ASSERT_TRUE(LoadSettings());
  // Also runs before the dump, so the values it stores are compared too.
  ASSERT_TRUE(root.interfaceSettings->setUpFileFilters(root.settingsStore, root.runState));
  EXPECT_EQ(root.runState->runFlags & kRunFirstAfterInstall, kRunFirstAfterInstall);
  // Large toolbar icons are off by default.
  EXPECT_EQ(root.interfaceSettings->Flags3 & kIfaceLargeToolbarIcons, 0u);

  // The dump is given the program and data folders as well as the key.
  vlmtest::expectGoldenLines(
      vlmtest::dumpProductKey(QString::fromStdU16String(programFolder()),
                              QString::fromUtf16(root.dataFolder.getBuffer(), root.dataFolder.getLength())),
      readFixture("first-run-settings.txt"));

  // A second start is no first run and writes nothing new.
  dropRoot();
  prgclass& again = makeRoot();
  ASSERT_TRUE(LoadSettings());
  // The second start finds its values already stored, so the first-run flag stays clear.
  EXPECT_EQ(again.runState->runFlags & kRunFirstAfterInstall, 0u);
}

// Gives every field of the four settings objects a distinct value that is not its default, saves,
// then checks each one after a fresh root loads them, so a field missed on save or load fails by
// name.
TEST_F(SettingsTest, EveryFieldSurvivesSaveAndLoad)
{
  {
    prgclass& root = makeRoot();
    ASSERT_TRUE(LoadSettings());
    interfaceclass& ui = *root.interfaceSettings;
    prgconfigclass& cfg = *root.editorConfig;
    toolsclass& tools = *root.toolSettings;
    volatileclass& run = *root.runState;
    ui.MainFormLeft = 31; ui.MainFormTop = 32; ui.MainFormWidth = 933; ui.MainFormHeight = 634;
    ui.HorzSplit1Position = 222; ui.DragDropWindowTop = 41; ui.DragDropWindowLeft = 42;
    ui.Flags40 = 0x11; ui.Flags2V45 = 0x12; ui.Flags3 = 0x13; ui.Flags4 = 0x14; ui.Flags5 = 0x15;
    ui.TipFlags = 0x16; ui.TipCurrentIndex = 7; ui.TextInserterFlags = 0x3;
    ui.QuickUpdateCheckLastDate = 735000; ui.EditorMaxLineLengthToParse = 5000;
    ui.PrintPreviewFormPosition.setString(u"1,5,1,2,3,4,0,");
    ui.EditorSearchDlgOptions.setString(u"search options");
    ui.EditorOptionsFormPosition.setString(u"1,5,9,9,9,9,1,");
    ui.OpenFromWebProgressFormPosition.setString(u"1,5,7,7,7,7,0,");
    ui.TipFormPosition.setString(u"1,5,8,8,8,8,0,");
    ui.QuickUpdateCheckLastMessage.setString(u"A new version \u00E9 is out");
    ui.LastOpenFileFolder.setString(u"/home/u/open");
    ui.LastSaveFileFolder.setString(u"/home/u/save dir");
    ui.ResultsWindowFontName.setString(u"DejaVu Sans");
    cfg.Flags40 = 0x21; cfg.PrintFlags = 0x22; cfg.RightMargin = 100; cfg.SaveFileFormat = 2; cfg.DocChangeAction = 3;
    cfg.EditorFocusTime = 900; cfg.TabWidth = 8; cfg.IndentWidth = 2;
    cfg.DefaultFileExtension.setString(u"php");
    cfg.NoExtensionFileTypeID.setString(u"HTML");
    cfg.editorFont.setFamily("DejaVu Sans Mono");
    cfg.editorFont.setPointSize(13);
    // The same style value must come back through fontStyleOf after the reload.
    applyFontStyle(cfg.editorFont, 0x5);
    cfg.EditorBackgroundColor = 0x010203; cfg.EditorFontColor = 0x040506; cfg.EditorLineNumberColor = 0x070809;
    cfg.EditorSelectedLineBgColor = 0x0A0B0C; cfg.EditorFocusLineBgColor = 0x0D0E0F;
    tools.toolId = 11; tools.flags = 0x3FFF0000;
    tools.lastToolFile.setString(u"/home/u/t.html");
    tools.lastValidatedFile.setString(u"/home/u/v.html");
    run.ProgramRuns = 12;
    // The fourth inserter's geometry is saved along with the rest.
    run.inserters.getPointer(3)->top = 333;
    run.inserters.getPointer(3)->left = 334;
    run.inserters.getPointer(3)->width = 335;
    ASSERT_TRUE(SaveSettings());
  }
  prgclass& root = makeRoot();
  ASSERT_TRUE(LoadSettings());
  const interfaceclass& ui = *root.interfaceSettings;
  const prgconfigclass& cfg = *root.editorConfig;
  const toolsclass& tools = *root.toolSettings;
  const volatileclass& run = *root.runState;
  EXPECT_EQ(ui.MainFormLeft, 31); EXPECT_EQ(ui.MainFormTop, 32); EXPECT_EQ(ui.MainFormWidth, 933); EXPECT_EQ(ui.MainFormHeight, 634);
  // Loading the main form bounds also copies them into runState's saved bounds and marks those
  // valid.
  EXPECT_EQ(run.savedLeft, 31); EXPECT_EQ(run.savedHeight, 634); EXPECT_EQ(run.savedBoundsValid, 1);
  EXPECT_EQ(ui.HorzSplit1Position, 222); EXPECT_EQ(ui.DragDropWindowTop, 41); EXPECT_EQ(ui.DragDropWindowLeft, 42);
  EXPECT_EQ(ui.Flags40, 0x11u); EXPECT_EQ(ui.Flags2V45, 0x12u); EXPECT_EQ(ui.Flags3, 0x13u);
  EXPECT_EQ(ui.Flags4, 0x14u); EXPECT_EQ(ui.Flags5, 0x15u); EXPECT_EQ(ui.TipFlags, 0x16u);
  EXPECT_EQ(ui.TipCurrentIndex, 7); EXPECT_EQ(ui.TextInserterFlags, 0x3u);
  EXPECT_EQ(ui.QuickUpdateCheckLastDate, 735000); EXPECT_EQ(ui.EditorMaxLineLengthToParse, 5000);
  EXPECT_EQ(ui.PrintPreviewFormPosition.toU16String(), u"1,5,1,2,3,4,0,");
  EXPECT_EQ(ui.EditorSearchDlgOptions.toU16String(), u"search options");
  EXPECT_EQ(ui.EditorOptionsFormPosition.toU16String(), u"1,5,9,9,9,9,1,");
  EXPECT_EQ(ui.OpenFromWebProgressFormPosition.toU16String(), u"1,5,7,7,7,7,0,");
  EXPECT_EQ(ui.TipFormPosition.toU16String(), u"1,5,8,8,8,8,0,");
  EXPECT_EQ(ui.QuickUpdateCheckLastMessage.toU16String(), u"A new version \u00E9 is out");
  EXPECT_EQ(ui.LastOpenFileFolder.toU16String(), u"/home/u/open");
  EXPECT_EQ(ui.LastSaveFileFolder.toU16String(), u"/home/u/save dir");
  EXPECT_EQ(ui.ResultsWindowFontName.toU16String(), u"DejaVu Sans");
  EXPECT_EQ(cfg.Flags40, 0x21u); EXPECT_EQ(cfg.PrintFlags, 0x22u); EXPECT_EQ(cfg.RightMargin, 100);
  EXPECT_EQ(cfg.SaveFileFormat, 2); EXPECT_EQ(cfg.DocChangeAction, 3); EXPECT_EQ(cfg.EditorFocusTime, 900);
  EXPECT_EQ(cfg.TabWidth, 8); EXPECT_EQ(cfg.IndentWidth, 2);
  EXPECT_EQ(cfg.DefaultFileExtension.toU16String(), u"php");
  EXPECT_EQ(cfg.NoExtensionFileTypeID.toU16String(), u"HTML");
  EXPECT_EQ(cfg.editorFont.family(), "DejaVu Sans Mono");
  EXPECT_EQ(cfg.editorFont.pointSize(), 13);
  EXPECT_EQ(fontStyleOf(cfg.editorFont), 0x5);
  EXPECT_EQ(cfg.EditorBackgroundColor, 0x010203u); EXPECT_EQ(cfg.EditorFontColor, 0x040506u);
  EXPECT_EQ(cfg.EditorLineNumberColor, 0x070809u); EXPECT_EQ(cfg.EditorSelectedLineBgColor, 0x0A0B0Cu);
  EXPECT_EQ(cfg.EditorFocusLineBgColor, 0x0D0E0Fu);
  EXPECT_EQ(tools.toolId, 11); EXPECT_EQ(tools.flags, 0x3FFF0000u);
  EXPECT_EQ(tools.lastToolFile.toU16String(), u"/home/u/t.html");
  EXPECT_EQ(tools.lastValidatedFile.toU16String(), u"/home/u/v.html");
  EXPECT_EQ(run.ProgramRuns, 12);
  EXPECT_EQ(run.inserters.getPointer(3)->top, 333);
  EXPECT_EQ(run.inserters.getPointer(3)->left, 334);
  EXPECT_EQ(run.inserters.getPointer(3)->width, 335);
}

// Writes values into the current user's settings before the program reads them.
void store(const std::u16string& key, const std::u16string& name, int value)
{
  vlm::Registry reg;
  // The key is opened with creation allowed, so the value can be written into an empty store.
  ASSERT_TRUE(reg.OpenKey(u"\\" + std::u16string(vlmtest::kProductKey) + key, true));
  reg.WriteInteger(name, value);
}

// Values out of range are clamped on load: a line limit of 100 becomes 256, -5 update-check days
// become 0, a page size of 0 MB becomes 1 and -1 transfer seconds become 10. Style 3 gives bold
// and italic without underline, and the stored day count stays -5 after a save.
TEST_F(SettingsTest, ClampsAndFontStyle)
{
  store(u"\\Editor\\Interface", u"EditorMaxLineLengthToParse", 100);
  store(u"\\Editor\\Interface", u"QuickUpdateCheckDays", -5);
  store(u"\\Editor\\Interface", u"EditorFontStyle", 3);
  // Stored before makeRoot, so these values are what the first load sees.
  store(u"\\Editor\\Interface", u"Flags40", 0x2DC2018F | 0x800);
  // The web limits cannot be switched off by 0 or a negative number.
  store(u"\\Editor\\Interface", u"OpenFromWebMaxPageSizeMB", 0);
  store(u"\\Editor\\Interface", u"OpenFromWebMaxTransferSeconds", -1);
  prgclass& root = makeRoot();
  ASSERT_TRUE(LoadSettings());
  EXPECT_EQ(root.interfaceSettings->OpenFromWebMaxPageSizeMB, 1);
  EXPECT_EQ(root.interfaceSettings->OpenFromWebMaxTransferSeconds, 10);
  EXPECT_EQ(root.interfaceSettings->EditorMaxLineLengthToParse, 256);
  EXPECT_EQ(root.interfaceSettings->QuickUpdateCheckDays, 0);
  EXPECT_TRUE(root.editorConfig->editorFont.bold());
  EXPECT_TRUE(root.editorConfig->editorFont.italic());
  EXPECT_FALSE(root.editorConfig->editorFont.underline());
  // Saves after the clamps so the stored day count can be checked below.
  ASSERT_TRUE(SaveSettings());
  vlm::Registry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\" + std::u16string(vlmtest::kProductKey) + u"\\Editor\\Interface"));
  EXPECT_EQ(reg.ReadInteger(u"QuickUpdateCheckDays"), -5);  // read only, never rewritten
}

// ReadEarlyInterfaceFlags takes Flags2V45 from the store before LoadSettings and writes nothing:
// the Interface key still holds just the one value and the Shell key is not created. Flags5 is not
// stored and comes out as 0x7FFFFF00.
TEST_F(SettingsTest, EarlyFlagsAreReadOnlyWhenStoredAndWriteNothing)
{
  store(u"\\Editor\\Interface", u"Flags2V45", 0x10000000);
  prgclass& root = makeRoot();
  ReadEarlyInterfaceFlags();
  EXPECT_EQ(root.interfaceSettings->Flags2V45, 0x10000000u);
  EXPECT_EQ(root.interfaceSettings->Flags5, 0x7FFFFF00u);
  vlm::Registry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\" + std::u16string(vlmtest::kProductKey) + u"\\Editor\\Interface"));
  EXPECT_EQ(reg.GetValueNames().size(), 1u);
  EXPECT_FALSE(reg.KeyExists(u"\\" + std::u16string(vlmtest::kProductKey) + u"\\Editor\\Shell"));
}

// In portable mode settings go to the ini file in sections named after the registry path, and a
// path inside the program folder is written with "**:" in place of that folder; it reads back as
// the full path.
TEST_F(SettingsTest, PortableModeKeepsPathsInTheProgramFolderPortable)
{
  const QString ini = path("prog") + "/vlmoptions.ini";
  QFile(ini).open(QIODevice::WriteOnly);
  prgclass& root = makeRoot();
  ASSERT_TRUE(root.isPortable);
  EXPECT_EQ(root.dataFolder.toU16String(), programFolder() + u"/PortableUserData");
  ASSERT_TRUE(LoadSettings());
  root.interfaceSettings->LastOpenFileFolder.setString((programFolder() + u"/docs").c_str());
  ASSERT_TRUE(SaveSettings());

  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  // The streamed text shows the whole file when the check fails.
  EXPECT_TRUE(text.contains("[HCU_Software\\Corvanel\\Velmora Lite v6\\Editor\\Interface]")) << text.toStdString();
  EXPECT_TRUE(text.contains("LastOpenFileFolder=**:\\docs")) << text.toStdString();
  // The program folder must not appear spelt out anywhere in the file.
  EXPECT_FALSE(text.contains(QString::fromStdU16String(programFolder()) + "/docs"));
  // Nothing went to the user's registry.
  EXPECT_FALSE(QFile::exists(path("config") + "/velmora-lite/user.reg"));

  dropRoot();
  // A new root loading the ini file turns the marker back into the current program folder.
  prgclass& again = makeRoot();
  ASSERT_TRUE(LoadSettings());
  EXPECT_EQ(again.interfaceSettings->LastOpenFileFolder.toU16String(), programFolder() + u"/docs");
}

// Type 1 removes both credential keys and shows one Success box; type 2 removes only the passwords
// key and shows no box.
TEST_F(SettingsTest, DeleteStoredCredentialsRemovesTheKeysAndReports)
{
  // A value in each key makes sure the key exists before the delete.
  store(u"\\Editor\\OpenFromWebUsernames", u"Version", 0);
  store(u"\\Editor\\OpenFromWebPasswords", u"Version", 0);
  makeRoot();
  // The answer is set before the call, in case the delete shows a dialog that waits for one.
  dialogs().answer(1);
  DeleteStoredCredentials(nullptr, 1, 1);
  vlm::Registry reg;
  EXPECT_FALSE(reg.KeyExists(u"\\" + std::u16string(vlmtest::kProductKey) + u"\\Editor\\OpenFromWebUsernames"));
  EXPECT_FALSE(reg.KeyExists(u"\\" + std::u16string(vlmtest::kProductKey) + u"\\Editor\\OpenFromWebPasswords"));
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Success");

  // Type 2 keeps the user names and reports nothing.
  store(u"\\Editor\\OpenFromWebUsernames", u"Version", 0);
  store(u"\\Editor\\OpenFromWebPasswords", u"Version", 0);
  DeleteStoredCredentials(nullptr, 2, 1);
  EXPECT_TRUE(reg.KeyExists(u"\\" + std::u16string(vlmtest::kProductKey) + u"\\Editor\\OpenFromWebUsernames"));
  EXPECT_FALSE(reg.KeyExists(u"\\" + std::u16string(vlmtest::kProductKey) + u"\\Editor\\OpenFromWebPasswords"));
  // The count is still 1, so the second call added no dialog.
  EXPECT_EQ(dialogs().shown().size(), 1u);
}

// The stored install folder ("InstallDirV120") is used while it holds the shipped data; one that
// moved or went away gives way to the folder found at this start, which is stored again.
TEST_F(SettingsTest, AStoredInstallFolderWithoutItsSchemesIsReplacedAndStoredAgain)
{
  // A second copy elsewhere whose ParserSchemes folder makes it count as holding the shipped data.
  const QString other = path("home") + "/other-copy";
  ASSERT_TRUE(QDir().mkpath(other + "/ParserSchemes"));
  ASSERT_TRUE(QDir().mkpath(path("prog") + "/ParserSchemes"));
  const struct {
    const char* name;
    QString stored, expected;
  } rows[] = {
      {"moved away", path("home") + "/gone", path("prog")},
      {"a folder without schemes", path("home"), path("prog")},
      {"another copy that still holds its data", other, other},
  };
  // For each row the stored folder is written, a root is made and loaded, and the install folder,
  // its NewTemplates folder and the value written back to the store must all be the expected
  // folder.
  for (const auto& row : rows) {
    // Names the row in any failure message.
    SCOPED_TRACE(row.name);
    {
      vlm::Registry reg;
      ASSERT_TRUE(reg.OpenKey(u"\\" + std::u16string(vlmtest::kProductKey), true));
      reg.WriteString(u"InstallDirV120", row.stored.toStdU16String());
    }
    prgclass& root = makeRoot();
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(root.installFolder.toU16String(), row.expected.toStdU16String());
    EXPECT_EQ(root.runState->installTemplatesFolder.toU16String(), (row.expected + "/NewTemplates").toStdU16String());
    vlm::Registry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\" + std::u16string(vlmtest::kProductKey)));
    EXPECT_EQ(reg.ReadString(u"InstallDirV120"), row.expected.toStdU16String());
    // Each row starts with a new root that reads its own stored folder.
    dropRoot();
  }
}

// A portable copy stores its own folder as "**:\", so the copy still finds its data after it
// moved; an ini file written before with the folder spelt out is repaired at the next start.
TEST_F(SettingsTest, APortableCopyFindsItsDataAfterItMoved)
{
  const QString stick = path("home") + "/stick";
  ASSERT_TRUE(QDir().mkpath(stick + "/ParserSchemes"));
  ASSERT_TRUE(QDir().mkpath(stick + "/NewTemplates"));
  QFile(stick + "/vlmoptions.ini").open(QIODevice::WriteOnly);
  // Gives an empty string when the ini file cannot be opened.
  auto iniText = [](const QString& folder) {
    QFile ini(folder + "/vlmoptions.ini");
    return ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString();
  };
  // Drops the current root and builds one as if the program file lay in the given folder, which
  // makes the run portable because that folder holds vlmoptions.ini. It returns the install folder
  // found on load and saves so the ini file is written again.
  auto startFrom = [this](const QString& folder) {
    dropRoot();
    // The unique_ptr owns this root, which is destroyed when the lambda returns, after
    // SaveSettings.
    auto root = std::make_unique<prgclass>(&prg, ProgramStart{(folder + "/velmora-lite").toStdU16String(), {}});
    EXPECT_TRUE(root->isPortable);
    EXPECT_TRUE(LoadSettings());
    const std::u16string installed = root->installFolder.toU16String();
    EXPECT_TRUE(SaveSettings());
    return installed;
  };
  // The first start stores the folder in portable form.
  EXPECT_EQ(startFrom(stick), stick.toStdU16String());
  // The value is the marker alone followed by the line end, standing for the copy's own folder,
  // and the folder itself must not appear anywhere in the file.
  EXPECT_TRUE(iniText(stick).contains("InstallDirV120=**:\\\n")) << iniText(stick).toStdString();
  EXPECT_FALSE(iniText(stick).contains(stick));

  const QString moved = path("home") + "/moved-stick";
  // The whole copy moves; the stored marker now resolves to the new folder.
  ASSERT_TRUE(QDir().rename(stick, moved));
  EXPECT_EQ(startFrom(moved), moved.toStdU16String());
  EXPECT_TRUE(iniText(moved).contains("InstallDirV120=**:\\\n"));

  // An ini file written by a copy that spelt the old folder out, after the move.
  {
    QFile ini(moved + "/vlmoptions.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // After the move the old folder no longer exists, so at the next start this spelt-out value
    // gives way to the found folder, which is stored as the marker.
    ini.write("[HCU_Software\\Corvanel\\Velmora Lite v6]\nInstallDirV120=" + stick.toUtf8() + "\n");
  }
  EXPECT_EQ(startFrom(moved), moved.toStdU16String());
  EXPECT_TRUE(iniText(moved).contains("InstallDirV120=**:\\\n")) << iniText(moved).toStdString();
}

} // namespace

namespace {

// A lock waiter that reports the lock as still held: it sets errno to EWOULDBLOCK and gives up at
// once, so no test waits.
bool stayLocked(int, int, int)
{
  errno = EWOULDBLOCK;
  return false;
}

} // namespace

// Settings changed while their file stays locked by another process are kept for the run; the
// last try at the end writes them once the lock is free, and otherwise tells the user that the
// settings could not be saved (they are never said to be kept and then dropped without a word).
TEST_F(SettingsTest, SettingsKeptForALockedFileAreWrittenAtTheEndOrReportedAsNotSaved)
{
  // Both stores, each with the lock either freed before the last try or still held at the end.
  const struct {
    const char* name;
    bool portable;
    bool freedBeforeTheEnd;
  } cases[] = {
      {"registry, lock freed before the end", false, true},
      {"registry, lock still held at the end", false, false},
      {"portable, lock freed before the end", true, true},
      {"portable, lock still held at the end", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString ini = path("prog") + "/vlmoptions.ini";
    // Removing the ini file first puts the registry cases in registry mode; the portable cases
    // create it again empty.
    QFile::remove(ini);
    if (c.portable)
      QFile(ini).open(QIODevice::WriteOnly);
    prgclass& root = makeRoot();
    ASSERT_EQ(root.isPortable, c.portable);
    // The file the store writes: the ini file when portable, else the user's hive file. Its lock
    // is a sibling file with ".lock" added.
    const std::string file = c.portable ? QFile::encodeName(ini).toStdString() : vlm::reg::userHivePath();
    QDir().mkpath(QFileInfo(QString::fromStdString(file)).path());
    // An exclusive flock on the lock file, held through a separate descriptor, keeps the store
    // from taking that lock for as long as this descriptor holds it.
    const int holder = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // With stayLocked the store does not wait for the lock.
    vlm::setLockWaiter(&stayLocked);
    SettingsMessageHost host;

    ZRRegistryExW& store = *root.settingsStore;
    store.SetRootKey(vlm::HKEY_CURRENT_USER);
    ASSERT_TRUE(store.OpenKey(u"Software\\Corvanel\\Velmora Lite v6\\Editor", true));
    ASSERT_TRUE(store.WriteInteger(u"KeptWhileLocked", 5));
    // The value is taken, but the flush fails while the lock is held and the change is kept for
    // later; boxesBefore records any dialog that failure showed, so only the last try's box is
    // counted.
    EXPECT_FALSE(store.CloseKeyAndFlush());
    const size_t boxesBefore = dialogs().shown().size();

    // Releasing the lock here lets the last try succeed.
    if (c.freedBeforeTheEnd)
      ::flock(holder, LOCK_UN);
    // The last try: with the lock freed the value is written and no dialog is added; with it still
    // held exactly one dialog says the settings could not be saved and names the file, and the
    // value is absent from the file.
    SaveSettingsLeftAtExit();
    // Put back before the next case, so later stores wait normally.
    vlm::setLockWaiter(nullptr);
    QFile written(QString::fromStdString(file));
    const QString text = written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll()) : QString();
    if (c.freedBeforeTheEnd) {
      EXPECT_EQ(dialogs().shown().size(), boxesBefore);
      EXPECT_TRUE(text.contains("KeptWhileLocked")) << text.toStdString();
    } else {
      ASSERT_EQ(dialogs().shown().size(), boxesBefore + 1);
      const TaskDialogSpec& box = dialogs().last();
      const QString content = QString::fromStdU16String(box.content);
      EXPECT_TRUE(content.contains("could not be saved")) << content.toStdString();
      EXPECT_TRUE(content.contains(QString::fromStdString(file))) << content.toStdString();
      EXPECT_FALSE(text.contains("KeptWhileLocked"));
    }
    ::close(holder);
    dropRoot();
    vlm::saveStoreChangesAtExit(); // nothing of this case is left for the next
    // Removing the file gives the next case an empty store.
    QFile::remove(QString::fromStdString(file));
    // A static counter survives dropRoot, so each case resets it and counts its boxes from zero.
    ZRRegistryExW::iniErrorBoxesShown = 0;
  }
}
