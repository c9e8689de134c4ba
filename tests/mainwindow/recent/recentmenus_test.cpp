// The menus of kept paths as a user meets them: Open Recent File and the Open button's
// drop-down, the folder submenus, the clear commands, Shift+click, Remove from List, and the two
// path commands of the File menu.
#include "mainwindow/formworld.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/statustextlabel.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/recent/pathcommands.h"
#include "mainwindow/recent/recentlists.h"
#include "mainwindow/recent/recentmenus.h"
#include "mainwindow/reload/diskchanges.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/settings/interfaceclass.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Returns a menu's action texts in order, with "-" for each separator, so a whole menu compares as
// one list.
QStringList captions(const QMenu* menu)
{
  QStringList out;
  for (const QAction* item : menu->actions())
    out << (item->isSeparator() ? QStringLiteral("-") : item->text());
  return out;
}

class RecentMenus : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    form_ = std::make_unique<TVLMQEForm>();
    form_->ApplicationEvents1Idle();
  }
  // The Shift probe is reset first: recentClickModifiers returns a stored hook whose assignment
  // outlives the test, and a leftover Shift would change the next test. The form is freed before
  // FormWorld tears down.
  void TearDown() override
  {
    recentClickModifiers() = [] { return Qt::KeyboardModifiers(); };
    form_.reset();
    FormWorld::TearDown();
  }
  TVLMQEForm& form() { return *form_; }
  // Menus and actions are looked up by object name on every call.
  QMenu* recentFiles() { return form().menu("FileRecentFiles"); }
  QMenu* openDropDown() { return form().action("FileOpenBtn")->menu(); }

  std::unique_ptr<TVLMQEForm> form_;
};

TEST_F(RecentMenus, TheOpenButtonKeepsItsFirstItemsAndTheClearItemsComeOnlyWithEntries)
{
  ASSERT_NE(openDropDown(), nullptr);
  // The drop-down always starts with the folder submenu and a separator; any recent entries follow
  // these two items.
  const QStringList fixed = {QStringLiteral("Open from Recent &Folder"), QStringLiteral("-")};
  EXPECT_EQ(captions(openDropDown()), fixed);
  EXPECT_TRUE(captions(recentFiles()).isEmpty());

  // The & in the path is doubled in the caption so Qt does not take it as a mnemonic, while the
  // status tip shows the path as written. c.html, added last, comes first.
  AddToRecent(u"/w/a&b.html", -1);
  AddToRecent(u"/w/c.html", 65001);
  EXPECT_EQ(captions(recentFiles()), (QStringList{"/w/c.html", "/w/a&&b.html", "-", "Clear Recent Files List"}));
  // After its two fixed items, the drop-down repeats the recent-files menu, including its
  // separator and Clear item.
  EXPECT_EQ(captions(openDropDown()), fixed + captions(recentFiles()));
  EXPECT_EQ(recentFiles()->actions().at(1)->statusTip(), QStringLiteral("Open \"/w/a&b.html\"."));
  EXPECT_EQ(openDropDown()->actions().last()->statusTip(), QStringLiteral("Clear all entries in the recent files list."));

  // Answering IDNO to the confirmation keeps both entries, and the status line says the clear was
  // cancelled.
  dialogs().answer(IDNO);
  recentFiles()->actions().last()->trigger();
  EXPECT_EQ(prg->interfaceSettings->Reopen.getCount(), 2u);
  EXPECT_EQ(form().StatusTextStatusBarLabel->message(), QStringLiteral("Clear cancelled."));

  dialogs().answer(IDYES);
  // The drop-down's Clear item asks the same question. IDYES empties the list, and both menus lose
  // every entry along with the Clear item.
  openDropDown()->actions().last()->trigger();
  EXPECT_EQ(dialogs().last().content, u"Are you sure you want to clear the recent files list?");
  EXPECT_EQ(prg->interfaceSettings->Reopen.getCount(), 0u);
  EXPECT_TRUE(captions(recentFiles()).isEmpty());
  EXPECT_EQ(captions(openDropDown()), fixed);
  EXPECT_EQ(form().StatusTextStatusBarLabel->message(), QStringLiteral("Recent files list cleared."));
}

TEST_F(RecentMenus, ShiftClickOpensTheDialogAndNotTheFile)
{
  const QString file = writeFile("page.html", "<p>x</p>\n");
  AddToRecent(file.toStdU16String(), -1);
  // With Shift reported as held, the item opens the file dialog instead of the file. The scripted
  // answer reads the dialog's title and rejects it, so no document opens.
  recentClickModifiers() = [] { return Qt::KeyboardModifiers(Qt::ShiftModifier); };
  QString startedIn;
  dialogs().answerModal([&startedIn](QDialog& dialog) {
    startedIn = dialog.windowTitle();
    return int(QDialog::Rejected);
  });
  recentFiles()->actions().first()->trigger();
  EXPECT_EQ(startedIn, QStringLiteral("Select File or Files to Open"));
  EXPECT_EQ(form().Panes()->files().FindOpenDocument(file.toStdU16String().c_str()), nullptr);

  // Without Shift, the same item opens the file.
  recentClickModifiers() = [] { return Qt::KeyboardModifiers(); };
  recentFiles()->actions().first()->trigger();
  EXPECT_NE(form().Panes()->files().FindOpenDocument(file.toStdU16String().c_str()), nullptr);
}

TEST_F(RecentMenus, RemoveFromListTakesTheEntryOutOfTheMenu)
{
  // Neither path exists, so triggering the top entry, gone.html, cannot open it and asks what to
  // do.
  AddToRecent(u"/nowhere/kept.html", -1);
  AddToRecent(u"/nowhere/gone.html", -1);
  dialogs().answer(101);  // "&Remove from List"
  recentFiles()->actions().first()->trigger();
  EXPECT_EQ(dialogs().last().instruction, u"Can't open document from the recent files list.");
  EXPECT_EQ(captions(recentFiles()), (QStringList{"/nowhere/kept.html", "-", "Clear Recent Files List"}));
}

TEST_F(RecentMenus, FolderSubmenusAreSortedWithoutCaseAndKeepTheirFolders)
{
  for (const char16_t* path : {u"/w/b/x.html", u"/w/A/x.html", u"/w/c&d/x.html"})
    AddToRecent(path, -1);
  QMenu* open = form().menu("FileOpenFromRecentFolder");
  QMenu* save = form().menu("FileSaveAsToRecentFolder");
  for (int i = 0; i < 2; ++i) {  // built again at every opening; the old items are freed
    emit open->aboutToShow();
    emit save->aboutToShow();
  }
  // Sorting ignores case, so "/w/A" comes before "/w/b" even though they were added in the other
  // order. The & of "c&d" is doubled in the caption, but the action's data holds the real folder.
  const QStringList expected = {"/w/A", "/w/b", "/w/c&&d", "-", "Clear Recent Folders List"};
  EXPECT_EQ(captions(open), expected);
  EXPECT_EQ(captions(save), expected);
  EXPECT_EQ(open->actions().at(2)->data().toString(), QStringLiteral("/w/c&d"));
  EXPECT_EQ(open->actions().at(0)->statusTip(), QStringLiteral("Open from folder \"/w/A\"."));
  EXPECT_EQ(save->actions().at(0)->statusTip(), QStringLiteral("Save to folder \"/w/A\"."));

  QString shownFolder;
  // The scripted answer records the folder the file dialog starts in, then rejects the dialog.
  dialogs().answerModal([&shownFolder](QDialog& dialog) {
    shownFolder = static_cast<QFileDialog&>(dialog).directory().path();
    return int(QDialog::Rejected);
  });
  // The folder list is emptied so that an existing folder under home is the only item after the
  // next rebuild. Triggering that item must show the dialog in that folder.
  QDir().mkpath(path("home") + "/b");
  prg->interfaceSettings->ReopenFolders.deleteAll();
  AddToRecent((path("home") + "/b/x.html").toStdU16String(), -1);
  emit open->aboutToShow();
  open->actions().first()->trigger();
  EXPECT_EQ(shownFolder, path("home") + "/b");

  // The last item clears the folder list once IDYES is given, and the rebuilt menu is then empty,
  // Clear item included.
  dialogs().answer(IDYES);
  open->actions().last()->trigger();
  EXPECT_EQ(prg->interfaceSettings->ReopenFolders.getCount(), 0u);
  EXPECT_EQ(form().StatusTextStatusBarLabel->message(), QStringLiteral("Recent folder list cleared."));
  emit open->aboutToShow();
  EXPECT_TRUE(captions(open).isEmpty());
}

// A recent file is reopened in the encoding it was last saved or reloaded in, not in the one it
// was first opened with: a windows-1252 page saved as UTF-8 must not come back as mojibake.
TEST_F(RecentMenus, ARecentFileReopensInTheEncodingItWasLastSavedOrReloadedIn)
{
  const QString file = writeFile("koeln.html", "<!DOCTYPE html><meta charset=\"windows-1252\"><p>Gr\xFC\xDF"
                                               "e aus K\xF6ln</p>\n");
  const std::u16string path = file.toStdU16String();
  FormPanes& panes = *form().Panes();
  // Returns the stored text of the top recent entry, code-page prefix included. Each step below
  // checks that it follows the save or the reload.
  auto storedEntry = [&] {
    StrStoreW stored;
    prg->interfaceSettings->Reopen.formatEntryText(prg->settingsStore, stored, 0, false);
    return QString::fromStdU16String(stored.toU16String());
  };
  // Closes the file's tab if one is open, checks that it is gone, then triggers the top recent
  // item, which is this file. The reopened encoding can therefore come only from the list entry.
  auto reopenFromTheList = [&]() -> fileinfoclass* {
    fileinfoclass* open = panes.files().FindOpenDocument(path.c_str());
    if (open)
      panes.tabs().CloseFileTab(nullptr, open, 0);
    EXPECT_EQ(panes.files().FindOpenDocument(path.c_str()), nullptr);
    recentFiles()->actions().first()->trigger();
    return panes.files().FindOpenDocument(path.c_str());
  };
  ASSERT_EQ(panes.addNewFileTab(nullptr, path, -1, 0), 0);
  fileinfoclass* document = panes.files().FindOpenDocument(path.c_str());
  ASSERT_NE(document, nullptr);
  // The file was opened with -1 and its meta declaration gives 1252, which the entry records.
  EXPECT_EQ(storedEntry(), "::1,1252::" + file);

  // Save: the characters 1252 cannot hold make it "Save as UTF-8", the declaration changed first.
  std::u16string text = document->editDocument->text();
  const size_t meta = text.find(u"windows-1252");
  ASSERT_NE(meta, std::u16string::npos);
  // 12 is the length of "windows-1252". The declaration becomes utf-8 before characters that 1252
  // cannot hold are inserted.
  text.replace(meta, 12, u"utf-8");
  text.insert(text.find(u"</p>"), u" 中😀");
  document->editDocument->setText(text);
  const std::u16string expected = text;
  dialogs().answer(100);  // "Save as &UTF-8"
  ASSERT_EQ(panes.files().SaveFileTab(nullptr, document, 0), 0);
  EXPECT_EQ(dialogs().last().instruction, u"Save as UTF-8?");
  EXPECT_EQ(storedEntry(), "::1,65001::" + file);
  document = reopenFromTheList();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->saveCodePage, 65001);
  EXPECT_EQ(document->editDocument->text(), expected);

  // Reload: the file now starts with a UTF-16 mark, so the reload reads it as UTF-16.
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QByteArray("\xFF\xFE<\0p\0>\0\xE9\0<\0/\0p\0>\0", 18));
  out.close();
  ASSERT_EQ(ReloadDocument(form(), document, 0), kReloaded);
  // The reload changes the code page to 1200 in both the document and the stored entry.
  EXPECT_EQ(document->saveCodePage, 1200);
  EXPECT_EQ(storedEntry(), "::1,1200::" + file);
  document = reopenFromTheList();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->saveCodePage, 1200);
  EXPECT_EQ(document->editDocument->text(), u"<p>\u00E9</p>");
}

TEST_F(RecentMenus, PathCommandsSayWhatTheyDidAndHandTheFolderToTheDesktop)
{
  const QString local = writeFile("site.html", "<p>x</p>\n");
  FormPanes& panes = *form().Panes();
  ASSERT_EQ(panes.addNewFileTab(nullptr, local.toStdU16String(), -1, 0), 0);
  fileinfoclass* document = panes.files().FindOpenDocument(local.toStdU16String().c_str());
  ASSERT_NE(document, nullptr);
  const struct Case {
    const char* name;
    std::u16string path;
    const char* status;
    unsigned kind;
    // Only the folder holding the file is handed to the desktop, here home.
    QString openedFolder;  // empty: nothing handed to the desktop
  } cases[] = {
    {"local file", local.toStdU16String(), "Opened \"%1\".", 0, path("home")},
    {"no path", u"", "Can't get the path. Is a full path available?", 18, {}},
    {"path that is not local", u"\\\\server\\share\\page.html", "Not a local file.", 18, {}},
    {"relative path", u"site/page.html", "Not a local file.", 18, {}},
  };
  std::pair<std::u16string, unsigned> said;
  form().statusTextAsked = [&said](const std::u16string& text, unsigned kind) { said = {text, kind}; };
  for (const Case& c : cases) {
    document->path.setString(c.path.c_str());
    // Comparing the count of opened URLs before and after each call shows whether that call handed
    // anything to the desktop.
    const size_t openedBefore = dialogs().opened().size();
    OpenFileLocation(form(), document);
    // %1 is filled with home in every case, but only the local file's text contains a %1.
    EXPECT_EQ(QString::fromStdU16String(said.first), QString::fromLatin1(c.status).arg(path("home"))) << c.name;
    EXPECT_EQ(said.second, c.kind) << c.name;
    if (c.openedFolder.isEmpty()) {
      EXPECT_EQ(dialogs().opened().size(), openedBefore) << c.name;
    } else {
      ASSERT_EQ(dialogs().opened().size(), openedBefore + 1) << c.name;
      EXPECT_EQ(dialogs().opened().back(), QUrl::fromLocalFile(c.openedFolder)) << c.name;
    }
  }
  // The desktop refusing the folder: its error box, and no claim that it was opened.
  document->path.setString(local.toStdU16String().c_str());
  // When the desktop refuses, an error box appears and the status says "Could not open", with kind
  // 18. Success is turned back on straight after so later calls are not affected.
  dialogs().setOpenSucceeds(false);
  const size_t boxes = dialogs().shown().size();
  OpenFileLocation(form(), document);
  dialogs().setOpenSucceeds(true);
  EXPECT_EQ(dialogs().shown().size(), boxes + 1);
  EXPECT_EQ(QString::fromStdU16String(said.first), QStringLiteral("Could not open \"%1\".").arg(path("home")));
  EXPECT_EQ(said.second, 18u);
  // Copying puts the full local path on the system clipboard with kind 4. With an empty path, the
  // status says nothing was copied, with kind 18.
  CopyPathToClipboard(form(), document);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), local);
  EXPECT_EQ(said, std::make_pair(std::u16string(u"Path copied."), 4u));
  document->path.setString(u"");
  CopyPathToClipboard(form(), document);
  EXPECT_EQ(said, std::make_pair(std::u16string(u"Path NOT copied. Is a full path available?"), 18u));
  // The hook is cleared so no later status text writes to said through the captured reference.
  form().statusTextAsked = nullptr;

  document->path.setString(local.toStdU16String().c_str());
  // The File menu's aboutToShow sets Open File Location: enabled when there is a path, disabled
  // when the path is empty.
  emit form().menu("File1")->aboutToShow();
  EXPECT_TRUE(form().action("FileOpenFileLocation")->isEnabled());
  document->path.setString(u"");
  emit form().menu("File1")->aboutToShow();
  EXPECT_FALSE(form().action("FileOpenFileLocation")->isEnabled());
}

} // namespace
