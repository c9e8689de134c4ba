// The Options menu's engine commands with the real engine: the checker switches follow and set
// the engine's flags both ways, logging toggles, and the validation log is viewed and deleted.
#include "../help/helpworld.h"

#include "mainwindow/enginecommands/enginecommands.h"
#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/coredialoghost.h"
#include "app/core/prgclass.h"
#include "app/dialogs/dialoghost.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/taskdialogdescription.h"
#include "app/settings/interfaceclass.h"
#include "engine/vlmengineapi.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <gtest/gtest.h>

namespace api = vlm::engineapi;

namespace {

// Runs each engine command on a recording form over HelpWorld, against one engine configuration
// whose handle SetUp stores in configuration.
class EngineCommands : public HelpWorld {
protected:
  void SetUp() override
  {
    HelpWorld::SetUp();
    makeRecordingForm();
    // A negative handle means the engine gave no configuration, so the test stops here before any
    // flag is read or set with it.
    configuration = EngineConfiguration();
    ASSERT_GE(configuration, 0);
  }

  // Emitting aboutToShow runs the menu's update code, which reads the engine again; each test
  // opens the menu before it reads isChecked.
  void openMenu(const char* name) { emit form->menu(name)->aboutToShow(); }
  // Only an answer above zero counts as set, so zero and any negative (failed) read both come back
  // as 0.
  int flag(int32_t group, uint32_t mask) { return engine().VLMGetFlag(configuration, group, mask) > 0 ? 1 : 0; }

  // The engine's log path, pointed into the home folder.
  QString useLog()
  {
    const QString log = path("home") + "/validation.log";
    // The engine gets the path as a null-terminated UTF-16 string; the same path is returned so
    // tests can look for the file and its open document.
    engine().VLMSetStringW(configuration, api::kTextLogPath, log.toStdU16String().c_str());
    return log;
  }

  // Stays -1 until SetUp stores the engine's handle.
  int configuration = -1;
};

TEST_F(EngineCommands, CheckerItemsShowAndSetTheEngineFlagBothWays)
{
  // Exactly seven switches; the loop checks each one in turn.
  ASSERT_EQ(checkerSwitches().size(), 7u);
  for (const CheckerSwitch& checker : checkerSwitches()) {
    QAction* item = form->action(checker.item);
    ASSERT_NE(item, nullptr) << checker.item;
    // An item without a parent counts as not in the submenu.
    EXPECT_EQ(item->parent() ? form->menu("OptionsValidatorEngineOptions")->actions().contains(item) : false, true)
        << checker.item << " sits in the Validator Engine Options submenu";
    // before is 0 or 1, so 1 - before is the flipped value: a set flag (1) should read 0 after one
    // trigger, with the item unchecked.
    const int before = flag(checker.group, checker.mask);
    openMenu("OptionsValidatorEngineOptions");
    EXPECT_EQ(item->isChecked(), before == 1) << checker.item;
    item->trigger();
    EXPECT_EQ(flag(checker.group, checker.mask), 1 - before) << checker.item;
    EXPECT_EQ(item->isChecked(), before == 0) << checker.item;
    // The second trigger comes after a fresh opening, so the flag ends as it started and the next
    // switch begins from the engine's own state.
    openMenu("OptionsValidatorEngineOptions");
    item->trigger();
    EXPECT_EQ(flag(checker.group, checker.mask), before) << checker.item << ": switched back in a later opening";
    EXPECT_EQ(item->isChecked(), before == 1) << checker.item;
  }
  // None of the seven toggles shows a dialog.
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(EngineCommands, LoggingTogglesAndAFailedReadSendsNothing)
{
  QAction* enable = form->action("OptionsLoggingEnable");
  EXPECT_EQ(enable->shortcut(), QKeySequence(QStringLiteral("Alt+F5")));
  // Clearing the flag first makes the first trigger go from 0 to 1 whatever the engine's default
  // is.
  engine().VLMSetFlag(configuration, api::kFlagLogging, api::kMaskLogging, 0);
  openMenu("OptionsLogging");
  EXPECT_FALSE(enable->isChecked());
  enable->trigger();
  EXPECT_EQ(flag(api::kFlagLogging, api::kMaskLogging), 1);
  openMenu("OptionsLogging");
  EXPECT_TRUE(enable->isChecked());
  enable->trigger();
  EXPECT_EQ(flag(api::kFlagLogging, api::kMaskLogging), 0);

  // A handle the engine does not know: the read fails, is reported, and nothing is set.
  root().runState->configHandle = 999999;
  // The command reads the flag through runState's handle, which the engine does not know, so the
  // read fails.
  enable->trigger();
  // The real handle is put back before any later command runs; flag() reads through configuration
  // either way.
  root().runState->configHandle = configuration;
  // Still 0: the failed read set nothing.
  EXPECT_EQ(flag(api::kFlagLogging, api::kMaskLogging), 0);
  ASSERT_EQ(dialogs().shown().size(), 1u) << "the engine failure is reported";
}

TEST_F(EngineCommands, ShowAdvancedOptionsTogglesItsBitAndTheProgramItems)
{
  uint32_t& word = root().interfaceSettings->Flags2V45;
  // Clearing the bit starts the test with the advanced items hidden.
  word &= ~kIfaceConfigShowAdvanced;
  openMenu("OptionsConfigurationEditor");
  EXPECT_FALSE(form->action("OptionsConfigurationShowAdvanced")->isChecked());
  EXPECT_FALSE(form->action("OptionsConfigurationExport")->isVisible());
  form->action("OptionsConfigurationShowAdvanced")->trigger();
  EXPECT_TRUE(word & kIfaceConfigShowAdvanced);
  openMenu("OptionsConfigurationEditor");
  EXPECT_TRUE(form->action("OptionsConfigurationShowAdvanced")->isChecked());
  EXPECT_TRUE(form->action("OptionsConfigurationImport")->isVisible());
}

TEST_F(EngineCommands, ViewLogBeforeLoggingWasEverOnShowsTheTipThenTheNotice)
{
  useLog();
  *formstate::tipFlagsWord() |= kTipViewLog;
  CoreDialogLayerHost host;  // the program's: the tip waits for the end of start-up
  // The program's host is installed around the trigger only; the previous one is restored at once
  // so later dialogs go to the scripted record again.
  DialogLayerHost* previous = installDialogLayerHost(&host);
  form->action("ViewViewValidationLog")->trigger();
  installDialogLayerHost(previous);
  // No log file exists, so one modal tip and one notice are expected.
  EXPECT_EQ(dialogs().modalForms().size(), 1u) << "the one-time tip";
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().title, u"Velmora: No Log File On Disk");
  EXPECT_EQ(dialogs().last().content, u"There is currently no log file on disk.");
}

TEST_F(EngineCommands, ViewLogOpensTheLogAsADocument)
{
  const QString log = useLog();
  *formstate::tipFlagsWord() &= ~kTipViewLog;
  writeFile("validation.log", "12:00 page.html 0 errors\n");
  dialogs().answer(IDYES);  // opened although ".log" is no file type of the editor
  form->action("OptionsLoggingView")->trigger();
  ASSERT_NE(currentDocument(), nullptr);
  EXPECT_EQ(currentDocument()->path.toU16String(), log.toStdU16String());
  // Only the question about opening a .log file is shown.
  EXPECT_EQ(dialogs().shown().size(), 1u);
}

TEST_F(EngineCommands, DeleteLog)
{
  enum Setup { NoFile, Plain, OpenModified, Folder };
  struct Row {
    const char* name;
    Setup setup;
    std::vector<int> answers;
    bool fileKept;
    bool documentKept;
    // Title of the last dialog the delete command shows for this row.
    const char16_t* lastTitle;
  } rows[] = {
    {"no file", NoFile, {}, false, false, u"Velmora: No Log File On Disk"},
    {"answered No", Plain, {IDNO}, true, false, u"Velmora: Delete Log File?"},
    {"open and modified, Cancel at the save question", OpenModified, {IDYES, IDOK, IDCANCEL}, true, true,
     u"Velmora: Save Changes?"},
    {"a folder at the log path", Folder, {IDYES}, true, false, u"Velmora: Error Deleting Log File"},
    {"deleted", Plain, {IDYES}, false, false, u"Velmora: Delete Log File?"},
    {"open and deleted", OpenModified, {IDYES, IDOK, 101}, false, false, u"Velmora: Save Changes?"},
  };
  const QString log = useLog();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    *formstate::tipFlagsWord() &= ~kTipViewLog;
    QFile::remove(log);
    // Both a file and a folder left by an earlier row are removed, so each row starts from its own
    // setup.
    QDir().rmdir(log);
    if (row.setup == Plain || row.setup == OpenModified)
      writeFile("validation.log", "a log line\n");
    if (row.setup == Folder) {
      ASSERT_TRUE(QDir().mkdir(log));
    }
    fileinfoclass* document = nullptr;
    if (row.setup == OpenModified) {
      dialogs().answer(IDYES);  // open it although ".log" is no file type of the editor
      form->action("OptionsLoggingView")->trigger();
      document = currentDocument();
      ASSERT_NE(document, nullptr);
      document->editDocument->insertText(0, u"edited ");
    }
    // The index of the first dialog this row's delete will show.
    const size_t shownBefore = dialogs().shown().size();
    for (int answer : row.answers)
      dialogs().answer(answer);
    form->action("OptionsLoggingDelete")->trigger();
    // Zero pending means every queued answer was used, no more and no fewer.
    EXPECT_EQ(dialogs().pending(), 0u);
    ASSERT_GT(dialogs().shown().size(), shownBefore);
    EXPECT_EQ(dialogs().last().title, row.lastTitle);
    if (row.setup != NoFile) {
      // The first dialog of the command quotes the full log path after a blank line.
      EXPECT_NE(dialogs().shown()[shownBefore].content.find(u"\n\n\"" + log.toStdU16String() + u"\""),
                std::u16string::npos)
          << "the question names the file";
    }
    EXPECT_EQ(QFileInfo::exists(log), row.fileKept);
    if (row.setup == Folder) {
      EXPECT_TRUE(QFileInfo(log).isDir()) << "nothing deleted";
    }
    if (row.setup == OpenModified) {
      fileinfoclass* open = form->Panes()->files().FindOpenDocument(log.toStdU16String().c_str());
      EXPECT_EQ(open != nullptr, row.documentKept);
      // The open log tab is closed so the next row finds no document at that path.
      if (open)
        form->Panes()->tabs().CloseFileTab(nullptr, open, 0x2);
    }
  }
}

} // namespace
