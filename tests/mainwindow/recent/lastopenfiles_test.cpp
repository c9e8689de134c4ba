// The documents of the first pane kept across runs: written only with the option on and only
// when they changed, every tab listed, and reopened with their code pages at the next start.
#include "mainwindow/formworld.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/lifecycle/shutdown.h"
#include "mainwindow/panes/panelinks.h"
#include "mainwindow/recent/recentlists.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/settings/prgconfigclass.h"
#include "app/settings/settingsio.h"
#include "platform/base/settings/registry.h"
#include "platform/base/settings/registrystore.h"
#include "validation/documents/fileinfoclass.h"

#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// Each test starts with the program wired and its settings loaded, and stops at once if
// LoadSettings fails.
class LastOpenFiles : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    ASSERT_TRUE(LoadSettings());
  }
  // Adds a tab for the file to the first pane's tab control, which must return 0, then looks the
  // document up by its path; the result is null when no open document has that path.
  fileinfoclass* open(TVLMQEForm& form, const QString& file)
  {
    EXPECT_EQ(form.Panes()->addNewFileTab(form.LMDTabControl1, file.toStdU16String(), -1, 0), 0);
    return form.Panes()->files().FindOpenDocument(file.toStdU16String().c_str());
  }

  static std::u16string stored(const char16_t* name)
  {
    vlm::Registry reg;
    if (!reg.OpenKeyReadOnly(u"\\" + std::u16string(kLastOpenFilesKey)) || !reg.ValueExists(name))
      return u"<none>";
    return reg.GetDataType(name) == vlm::REG_DWORD ? QString::number(reg.ReadInteger(name)).toStdU16String()
                                                   : reg.ReadString(name);
  }
};

TEST_F(LastOpenFiles, WithTheOptionOffNothingIsWritten)
{
  // Clearing the reopen bit leaves SaveOpenFileList nothing to do: it returns false, and the key
  // is never created.
  prg->editorConfig->Flags40 &= ~kOptionReopenLastDocuments;
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  open(form, writeFile("a.html", "<p>a</p>\n"));
  EXPECT_FALSE(SaveOpenFileList(form, 0));
  EXPECT_FALSE(vlm::Registry().KeyExists(u"\\" + std::u16string(kLastOpenFilesKey)));
}

TEST_F(LastOpenFiles, EveryTabIsListedAndAnUnchangedListIsNotWrittenAgain)
{
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  const QString a = writeFile("a.html", "<p>a</p>\n");
  open(form, a);
  // A second tab of the same file (as a Save As onto an open file leaves it).
  fileinfoclass* second = open(form, writeFile("b.html", "<p>b</p>\n"));
  ASSERT_NE(second, nullptr);
  // Setting the second document's path to the first one's gives two tabs with the same path. Both
  // must be listed, so the saved list keeps duplicates.
  second->path.setString(a.toStdU16String().c_str());

  // The first save writes a count of 2, which reads back as "2" whatever type it is stored as, and
  // then one String<n> value per tab in tab order.
  ASSERT_TRUE(SaveOpenFileList(form, 0));
  EXPECT_EQ(stored(u"NumberOfStrings"), u"2");
  EXPECT_EQ(stored(u"String0"), a.toStdU16String());
  EXPECT_EQ(stored(u"String1"), a.toStdU16String());

  FiveMinuteTimerTimer(form);  // the recent lists are written once
  const QString hive = QString::fromStdString(vlm::reg::userHivePath());
  // A byte snapshot of the user hive file. The second tick must leave it unchanged, and
  // SaveOpenFileList then returns false because the list matches what was last written.
  const QByteArray before = readFile(hive);
  FiveMinuteTimerTimer(form);
  EXPECT_EQ(readFile(hive), before) << "nothing changed, nothing written";
  EXPECT_FALSE(SaveOpenFileList(form, 0));
}

TEST_F(LastOpenFiles, TheDocumentsReopenWithTheirCodePagesAtTheNextStart)
{
  // The file has no charset declaration, and it must still open in code page 1252. The reopened
  // tab must keep that code page.
  const QString legacy = writeFile("legacy.html", "<p>caf\xe9</p>\n");
  {
    TVLMQEForm form;
    form.ApplicationEvents1Idle();
    fileinfoclass* document = open(form, legacy);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->saveCodePage, 1252);
    // A result of 1 lets the form close. The test relies on this shutdown to save the list of open
    // documents before the form is destroyed at the end of the block.
    ASSERT_EQ(CanCloseMainForm(), 1);
  }
  // A fresh root and a reload of settings act as the next start. The new form's idle pass is what
  // reopens the document.
  makeRoot();
  ASSERT_TRUE(LoadSettings());
  TVLMQEForm form;
  std::vector<std::pair<std::u16string, unsigned>> said;
  // Every status text is recorded with its kind, so the test can check both the messages and their
  // order.
  form.statusTextAsked = [&said](const std::u16string& text, unsigned kind) { said.emplace_back(text, kind); };
  form.ApplicationEvents1Idle();

  ASSERT_EQ(form.LMDTabControl1->count(), 1);
  const fileinfoclass* reopened = tabDocument(form.LMDTabControl1, 0);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->path.toU16String(), legacy.toStdU16String());
  EXPECT_EQ(reopened->saveCodePage, 1252);
  EXPECT_EQ(form.LMDTabControl1->currentIndex(), 0);
  const auto reopening = std::find(said.begin(), said.end(),
                                   std::make_pair(std::u16string(u"Reopening 1 last opened document..."), 4u));
  const auto done = std::find(said.begin(), said.end(), std::make_pair(std::u16string(u"Done reopening documents."), 4u));
  EXPECT_NE(reopening, said.end());
  // Iterators compare by position, so done must come after reopening. The EXPECT_NE above rules
  // out reopening being end().
  EXPECT_GT(done, reopening);
}

} // namespace
