// How often a start and a close replace the settings store file: once per change set, not once
// per value. The start runs as the program does it, from an empty store to the first idle call.
#include "mainwindow/formworld.h"

#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/lifecyclehooks.h"
#include "mainwindow/lifecycle/postcreateinit.h"
#include "mainwindow/lifecycle/shutdown.h"

#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "app/settings/settingsio.h"
#include "platform/base/settings/registrystore.h"
#include "platform/base/settings/settingstext.h"
#include "platform/base/settings/storechangeset.h"
#include "platform/base/settings/storefile.h"
#include "platform/base/settings/utf8text.h"
#include "validation/engine/engineloader.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::map<std::string, int> replaced;
void countReplaces(const std::string& path, vlm::StoreWriteStage stage)
{
  if (stage == vlm::StoreWriteStage::replaced)
    ++replaced[path];
}

// The stored text of a value of the user's hive as the file on disk has it ("" when missing).
std::u16string onDisk(const std::string& hive, const std::u16string& key, const std::u16string& name)
{
  QFile file(QString::fromStdString(hive));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray bytes = file.readAll();
  for (const auto& section : vlm::parseSettingsText(std::string_view(bytes.constData(), bytes.size())).sections)
    if (vlm::equalsNoCase(section.name, key))
      for (const auto& entry : section.entries)
        if (vlm::equalsNoCase(entry.name, name))
          return entry.value;
  return {};
}

class SettingsWrites : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    savedLifecycle_ = lifecycleHooks();
    replaced.clear();
    vlm::setStoreWriteHook(&countReplaces);
  }
  void TearDown() override
  {
    vlm::setStoreWriteHook(nullptr);
    vlm::endStartupChangeSet();
    lifecycleHooks() = savedLifecycle_;
    FormWorld::TearDown();
  }

private:
  LifecycleHooks savedLifecycle_;
};

TEST_F(SettingsWrites, AFirstStartWritesTheStoreAtMostThreeTimesAndACloseAtMostTwice)
{
  dropRoot();
  const std::string hive = vlm::reg::userHivePath();
  QFile::remove(QString::fromStdString(hive));
  replaced.clear();

  // The start as WinMain and the main form run it, up to the first idle call.
  vlm::beginStartupChangeSet();
  wireProgram();
  ASSERT_TRUE(LoadSettings());
  prg->interfaceSettings->setUpFileFilters(prg->settingsStore, prg->runState);
  auto form = std::make_unique<TVLMQEForm>();
  ASSERT_EQ(LoadValidatorDLL(*prg->runState, form.get(), 0), kEngineLoaded);
  const int beforeIdle = replaced[hive];
  form->ApplicationEvents1Idle();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(beforeIdle, 0);
  EXPECT_LE(replaced[hive], 3) << "replacements of the store by a first start";
  // What the start wrote back is on disk: first-run values of the load and of the file types.
  EXPECT_EQ(onDisk(hive, u"Software\\Corvanel\\Velmora Lite v6", u"FirstTimeAfterInstallEditorV120"), u"dword:0");
  EXPECT_EQ(onDisk(hive, u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Interface", u"TabWidth").substr(0, 6),
            u"dword:");
  EXPECT_FALSE(vlm::storeChangesPending());

  replaced.clear();
  prg->editorConfig->TabWidth = 7;
  EXPECT_EQ(CanCloseMainForm(), 1);
  EXPECT_GE(replaced[hive], 1);
  EXPECT_LE(replaced[hive], 2) << "replacements of the store by a close";
  EXPECT_EQ(onDisk(hive, u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Interface", u"TabWidth"), u"dword:7");
}

} // namespace
