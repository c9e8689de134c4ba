// A first start on an empty store, as the program runs it up to the first idle call with the
// engine: the settings it leaves are the golden full-start fixture; in portable mode the kept
// lists of paths are written the same way, and without the reopen option there is no list of
// last open documents.
#include "mainwindow/formworld.h"

#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/shutdown.h"
#include "mainwindow/recent/recentlists.h"

#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "app/settings/settingsio.h"
#include "platform/base/settings/settingstext.h"
#include "platform/base/settings/storechangeset.h"
#include "platform/base/settings/utf8text.h"
#include "support/settingsdump.h"
#include "validation/engine/engineloader.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class FirstStart : public FormWorld {
protected:
  void TearDown() override
  {
    form_.reset();
    vlm::endStartupChangeSet();
    FormWorld::TearDown();
  }

  // The start as the program runs it; editorOptions changes the editor option word first.
  void startProgram(uint32_t clearEditorOptions = 0)
  {
    dropRoot();
    vlm::beginStartupChangeSet();
    wireProgram();
    ASSERT_TRUE(LoadSettings());
    prg->editorConfig->Flags40 &= ~clearEditorOptions;
    prg->interfaceSettings->setUpFileFilters(prg->settingsStore, prg->runState);
    form_ = std::make_unique<TVLMQEForm>();
    ASSERT_EQ(LoadValidatorDLL(*prg->runState, form_.get(), 0), kEngineLoaded);
    form_->ApplicationEvents1Idle();
    vlm::endStartupChangeSet();
  }

  QString dump()
  {
    return vlmtest::dumpProductKey(QString::fromStdU16String(programFolder()),
                                   QString::fromUtf16(prg->dataFolder.getBuffer(), prg->dataFolder.getLength()));
  }

  std::unique_ptr<TVLMQEForm> form_;
};

TEST_F(FirstStart, RegistryModeLeavesTheGoldenSettings)
{
  startProgram();
  vlmtest::expectGoldenLines(dump(), vlmtest::readGolden(VLM_TEST_DATA_DIR "/first-start-settings.txt"));
}

TEST_F(FirstStart, WithoutTheReopenOptionThereIsNoListOfLastOpenDocuments)
{
  startProgram(kOptionReopenLastDocuments);
  EXPECT_FALSE(dump().contains("LastOpenFiles"));
  EXPECT_TRUE(dump().contains("Editor\\Reopen | FormatVersion | dword 1"));
}

TEST_F(FirstStart, PortableModeWritesTheListsAsSectionsOfTheIniFile)
{
  const QString ini = path("prog") + "/vlmoptions.ini";
  QFile(ini).open(QIODevice::WriteOnly);
  startProgram();
  ASSERT_TRUE(prg->isPortable);
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const std::u16string prefix = u"HCU_Software\\Corvanel\\Velmora Lite v6\\Editor\\";
  const struct {
    const char16_t* key;
    std::vector<std::u16string> entries;
  } expected[] = {
    {u"Reopen", {u"FormatVersion=1", u"Version=0"}},
    {u"ReopenFolders", {u"FormatVersion=1", u"Version=0"}},
    {u"LastOpenFiles", {u"FormatVersion=1", u"NumberOfStrings=0", u"Version=0"}},
  };
  const auto sections = vlm::parseSettingsText(std::string_view(bytes.constData(), bytes.size())).sections;
  for (const auto& e : expected) {
    std::vector<std::u16string> found;
    for (const auto& section : sections)
      if (vlm::equalsNoCase(section.name, prefix + e.key))
        for (const auto& entry : section.entries)
          found.push_back(entry.name + u"=" + entry.value);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, e.entries) << QString::fromStdU16String(e.key).toStdString();
  }
}

// A portable copy keeps everything in its own folder: a start and a close (window layout, lists,
// options, engine settings) leave nothing in the home, the user's configuration and data folders
// or the machine's settings folder.
TEST_F(FirstStart, APortableStartAndCloseWriteNothingOutsideTheProgramFolder)
{
  QFile(path("prog") + "/vlmoptions.ini").open(QIODevice::WriteOnly);
  startProgram();
  ASSERT_TRUE(prg->isPortable);
  EXPECT_EQ(CanCloseMainForm(), 1);
  form_.reset();
  dropRoot();
  EXPECT_TRUE(vlm::saveStoreChangesAtExit().empty());
  for (const char* outside : {"home", "config", "data", "machine"}) {
    QStringList written;
    for (QDirIterator it(path(outside), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
      written << it.next();
    EXPECT_TRUE(written.isEmpty()) << outside << ": " << written.join(", ").toStdString();
  }
  QFile ini(path("prog") + "/vlmoptions.ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("ToolbarLayout=")) << "the window layout is kept in the ini file";
  EXPECT_TRUE(QFile::exists(path("prog") + "/PortableUserData/QtProject.conf")) << "the file dialogs' state";
}

} // namespace
