// The kept lists of paths: how entries are added, stored in the registry and the ini file, and
// the documents of the first pane written and reopened across a restart.
#include "mainwindow/formworld.h"

#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/shutdown.h"
#include "mainwindow/panes/panelinks.h"
#include "mainwindow/recent/recentlists.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/settings/interfaceclass.h"
#include "app/settings/prgconfigclass.h"
#include "app/settings/settingsio.h"
#include "foundation/settings/stringarraystorew.h"
#include "foundation/settings/zrregistryexw.h"
#include "platform/base/settings/registry.h"
#include "platform/base/settings/registrystore.h"
#include "validation/documents/fileinfoclass.h"

#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// Copies the list's strings out, top entry first, with the same 0x1 flag the loads in this file
// pass.
std::vector<std::u16string> texts(const StringArrayStoreW& list)
{
  std::vector<std::u16string> out;
  list.toStrings(out, 0x1);
  return out;
}

class RecentLists : public FormWorld {};

TEST_F(RecentLists, AnEntryGoesToTheTopOnceAndTheListKeepsFifteen)
{
  const struct Case {
    const char* name;
    std::vector<std::u16string> added;
    std::vector<std::u16string> expected;  // whole list, top first
  } cases[] = {
    {"re-adding a listed path moves it to the top", {u"/w/a.html", u"/w/b.html", u"/w/a.html"},
     {u"/w/a.html", u"/w/b.html"}},
    {"paths differing only in letter case are two entries", {u"/w/Page.html", u"/w/page.html"},
     {u"/w/page.html", u"/w/Page.html"}},
    {"an empty path is never added", {u"/w/a.html", u""}, {u"/w/a.html"}},
  };
  // Each case gets a fresh list capped at kRecentListMax, so no case sees another's entries.
  for (const Case& c : cases) {
    StringArrayStoreW list(kRecentListMax);
    for (const std::u16string& path : c.added)
      AddRecentEntry(list, path, -1);
    EXPECT_EQ(texts(list), c.expected) << c.name;
  }

  StringArrayStoreW list(kRecentListMax);
  // Sixteen distinct paths, f0 to f15, go into a list of fifteen. f0, the oldest, falls off, which
  // leaves f15 on top and f1 at the bottom.
  for (int i = 0; i < 16; ++i)
    AddRecentEntry(list, u"/w/f" + QString::number(i).toStdU16String() + u".html", -1);
  ASSERT_EQ(list.getCount(), 15u) << "a sixteenth distinct file drops the oldest";
  EXPECT_EQ(texts(list).front(), u"/w/f15.html");
  EXPECT_EQ(texts(list).back(), u"/w/f1.html");
}

TEST_F(RecentLists, AFileAndItsFolderJoinTheirListsWithTheCodePage)
{
  // AddToRecent feeds both lists: the file goes to Reopen together with its code page, and its
  // folder goes to ReopenFolders. The empty path given with 1252 must add nothing to either.
  AddToRecent(u"/w/site/utf8.html", 65001);
  AddToRecent(u"/w/site/detect.html", -1);
  AddToRecent(u"/w/Site/other.html", -1);
  AddToRecent(u"", 1252);
  interfaceclass& ui = *prg->interfaceSettings;
  EXPECT_EQ(texts(ui.Reopen), (std::vector<std::u16string>{u"/w/Site/other.html", u"/w/site/detect.html",
                                                            u"/w/site/utf8.html"}));
  // "/w/Site" and "/w/site" differ in case, so they are two folders. The two files under "/w/site"
  // share one folder entry, which makes two entries, newest first.
  EXPECT_EQ(texts(ui.ReopenFolders), (std::vector<std::u16string>{u"/w/Site", u"/w/site"}));
  StrStoreW stored;
  // Entry 2 is the oldest, utf8.html. Its stored text carries a "::1,<code page>::" prefix before
  // the path, while the entry added with -1 has no prefix.
  ui.Reopen.formatEntryText(prg->settingsStore, stored, 2, false);
  EXPECT_EQ(stored.toU16String(), u"::1,65001::/w/site/utf8.html");
  ui.Reopen.formatEntryText(prg->settingsStore, stored, 1, false);
  EXPECT_EQ(stored.toU16String(), u"/w/site/detect.html") << "code page -1: the bare path";
  // A file at the root has "/" as its folder, and that folder goes to the top of the list.
  AddToRecent(u"/top.html", -1);
  EXPECT_EQ(texts(ui.ReopenFolders).front(), u"/") << "the root folder is a folder too";
}

TEST_F(RecentLists, RegistryModeRoundTripAndAShorterListLeavesNoOldSlots)
{
  ASSERT_TRUE(LoadSettings());
  interfaceclass& ui = *prg->interfaceSettings;
  for (const char16_t* path : {u"/w/a.html", u"/w/b.html", u"/w/c.html"})
    AddToRecent(path, 1252);
  // Three entries are saved, then the top one (c.html) is dropped and the list saved again. b.html
  // is now in String0 with its prefix, a.html is in String1, and the String2 left by the first
  // save must be deleted.
  SaveRecentLists(0);
  ui.Reopen.removePointerAt(0);
  SaveRecentLists(0);
  vlm::Registry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\" + std::u16string(kRecentFilesKey)));
  EXPECT_EQ(reg.ReadString(u"String0"), u"::1,1252::/w/b.html");
  EXPECT_TRUE(reg.ValueExists(u"String1"));
  EXPECT_FALSE(reg.ValueExists(u"String2")) << "a slot the list no longer fills is deleted";

  // Reading the key back into a new list must give a list equal to the one in memory.
  StringArrayStoreW again(kRecentListMax);
  again.loadFromRegistry(prg->settingsStore, vlm::HKEY_CURRENT_USER, kRecentFilesKey, kRecentListMax, 0x1);
  EXPECT_TRUE(again == ui.Reopen);
}

TEST_F(RecentLists, IniModeKeepsPathsInTheProgramFolderPortable)
{
  // An empty vlmoptions.ini in the program folder makes the next run portable. The recent lists
  // are then written to that ini file.
  QFile(path("prog") + "/vlmoptions.ini").open(QIODevice::WriteOnly);
  makeRoot();
  ASSERT_TRUE(prg->isPortable);
  ASSERT_TRUE(LoadSettings());
  const std::u16string inside = programFolder() + u"/site/index.html";
  AddToRecent(inside, 65001);
  AddToRecent(u"/elsewhere/page.html", -1);
  SaveRecentLists(0);
  QFile ini(path("prog") + "/vlmoptions.ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray text = ini.readAll();
  // A path under the program folder is stored with "**:\" in place of that folder, and no entry
  // starts with the folder's absolute path.
  EXPECT_TRUE(text.contains("::1,65001::**:\\site/index.html")) << text.toStdString();
  EXPECT_FALSE(text.contains("::" + QString::fromStdU16String(programFolder()).toUtf8()));

  // A second run reads the ini again. The placeholder becomes the program folder once more, so
  // inside comes back whole, and entry 1 keeps 65001.
  makeRoot();
  ASSERT_TRUE(LoadSettings());
  StringArrayStoreW again(kRecentListMax);
  again.loadFromRegistry(prg->settingsStore, vlm::HKEY_CURRENT_USER, kRecentFilesKey, kRecentListMax, 0x1);
  EXPECT_EQ(texts(again), (std::vector<std::u16string>{u"/elsewhere/page.html", inside}));
  EXPECT_EQ(again.getNumber(1, 0), 65001);
}

} // namespace
