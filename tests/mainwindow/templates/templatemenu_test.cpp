// File > New from Template on fixture folders: the items in order with their separators, Refresh,
// opening a template as an untitled page, the two one-time tips and the Quick Help text.
#include "mainwindow/formworld.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/statustextlabel.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/templates/templatemenu.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/coredialoghost.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/dialoghost.h"
#include "app/dialogs/tipform.h"
#include "app/settings/interfaceclass.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Each test builds two template folders, current-user and all-users, points the run state at them,
// and creates the form after the files exist.
class TemplateMenu : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    // The program's own dialog host is installed for the test; TearDown puts the previous one
    // back.
    previousHost_ = installDialogLayerHost(&host_);
    wireProgram();
    user_ = path("data") + "/user-templates";
    all_ = path("data") + "/all-templates";
    QDir().mkpath(user_ + "/d.txt");  // a folder, never an item
    for (const char* name : {"b.txt", "A.txt", "c-.txt", "notes.html"})
      writeTemplate(user_, name, "<p>x</p>\n");
    // An uppercase ".TXT" extension still counts, and the ampersand in the content must reach the
    // page unchanged.
    writeTemplate(user_, "readme.TXT", "Read me & weep\n");
    writeTemplate(all_, "XHTML 1.0 Transitional.txt", "<p>t</p>\n");
    form_ = std::make_unique<TVLMQEForm>();
    // The form finds its templates through these two run-state folders.
    prg->runState->dataTemplatesFolder.setString(user_.toStdU16String().c_str());
    prg->runState->installTemplatesFolder.setString(all_.toStdU16String().c_str());
    prg->interfaceSettings->TipFlags &= ~0x2u;  // no tips dialog at start
    // The idle handler runs once before any test; DeleteTipForm then removes any tip form left
    // from it.
    form_->ApplicationEvents1Idle();
    DeleteTipForm();
    // The HTML5 tip hook is saved here because a test replaces it; TearDown restores it.
    html5TipBefore_ = html5TemplateTip();
  }
  void TearDown() override
  {
    html5TemplateTip() = html5TipBefore_;
    DeleteTipForm();
    form_.reset();
    installDialogLayerHost(previousHost_);
    FormWorld::TearDown();
  }

  static void writeTemplate(const QString& folder, const char* name, const QByteArray& bytes)
  {
    QDir().mkpath(folder);
    QFile out(folder + "/" + name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }

  QMenu* submenu() { return form_->menu("FileNewFromTemplate"); }
  // Emitting aboutToShow lets the submenu build itself; separators are listed as "-" and other
  // items by caption.
  QStringList items()
  {
    emit submenu()->aboutToShow();
    QStringList out;
    for (const QAction* item : submenu()->actions())
      out << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return out;
  }
  // Returns null when no item has that caption.
  QAction* item(const QString& caption)
  {
    for (QAction* a : submenu()->actions())
      if (a->text() == caption)
        return a;
    return nullptr;
  }

  CoreDialogLayerHost host_;  // the program's own: one-time tips wait for the end of start-up
  DialogLayerHost* previousHost_ = nullptr;
  QString user_, all_;
  std::unique_ptr<TVLMQEForm> form_;
  std::function<std::u16string()> html5TipBefore_;
};

TEST_F(TemplateMenu, ItemsComeInOrderWithTheirSeparatorsAndNewOnesOnlyAfterRefresh)
{
  // Current-user templates come first, sorted without regard to case ("A" before "b"); "c-.txt"
  // sorts after "b" and becomes a separator; "d.txt" is a folder and "notes.html" lacks the .txt
  // extension, so neither is listed. A separator parts the two folders.
  const QStringList expected = {"Blank Document", "-", "A", "b", "-", "readme", "-", "XHTML 1.0 Transitional", "-",
                                "Refresh", "Quick Help"};
  EXPECT_EQ(items(), expected);
  EXPECT_EQ(item("readme")->statusTip(), QStringLiteral("New document using \"readme.TXT\" as a template."));
  EXPECT_EQ(item("A")->property("tag").toInt(), kTemplateTagCurrentUser);
  EXPECT_EQ(item("XHTML 1.0 Transitional")->property("tag").toInt(), kTemplateTagAllUsers);
  EXPECT_EQ(form_->action("FileNewBtn")->menu(), submenu()) << "the New button offers the same items";

  // A template added after the first build is not listed until Refresh rebuilds the menu.
  writeTemplate(all_, "Added.txt", "<p>new</p>\n");
  EXPECT_EQ(items(), expected) << "built once";
  item("Refresh")->trigger();
  // Refresh reports only on the status line and opens no dialog.
  EXPECT_EQ(form_->StatusTextStatusBarLabel->message(), QStringLiteral("New document templates refreshed."));
  EXPECT_TRUE(dialogs().shown().empty()) << "the status line only";
  EXPECT_TRUE(items().contains("Added"));
}

// A template opens with no path, unmodified, with no result handle (-1), and it is not added to
// the recent files.
TEST_F(TemplateMenu, ATemplateOpensAsAnUntitledUnmodifiedUnvalidatedPage)
{
  items();
  item("readme")->trigger();
  fileinfoclass* document = form_->Panes()->tabs().GetCurrentDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(document->path.isEmpty());
  EXPECT_FALSE(document->editDocument->isModified());
  EXPECT_EQ(document->resultHandle, -1);
  EXPECT_EQ(document->editDocument->text().substr(0, 14), u"Read me & weep");
  EXPECT_EQ(prg->interfaceSettings->Reopen.getCount(), 0u) << "not in the recent files";
}

TEST_F(TemplateMenu, TheTransitionalTipShowsUntilTheUserSaysNotAgain)
{
  items();
  item("XHTML 1.0 Transitional")->trigger();
  ASSERT_NE(ZRTipForm, nullptr);
  EXPECT_TRUE(ZRTipForm->TipTextBox->toPlainText().contains("We recommend that new documents not be transitional."));
  // With "not again" checked and OK clicked, the pending deferred deletes must be processed so the
  // tip form is destroyed before the second trigger.
  ZRTipForm->NotAgainCheckBox->setChecked(true);
  ZRTipForm->OKBtn->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  item("XHTML 1.0 Transitional")->trigger();
  EXPECT_EQ(ZRTipForm, nullptr);
}

// The engine is asked for the HTML5 tip only when TipFlags holds 0x800000; cleared, the hook is
// never called.
TEST_F(TemplateMenu, TheEngineIsAskedForTheHtml5TipOnlyWhileItsBitIsSet)
{
  writeTemplate(user_, "HTML 5 page.txt", "<!DOCTYPE html>\n");
  int asked = 0;
  html5TemplateTip() = [&asked] {
    ++asked;
    return std::u16string(u"HTML5 notice.");
  };
  items();
  prg->interfaceSettings->TipFlags &= ~0x800000u;
  item("HTML 5 page")->trigger();
  EXPECT_EQ(asked, 0);
  prg->interfaceSettings->TipFlags |= 0x800000u;
  item("HTML 5 page")->trigger();
  EXPECT_EQ(asked, 1);
  ASSERT_NE(ZRTipForm, nullptr);
  EXPECT_TRUE(ZRTipForm->TipTextBox->toPlainText().contains("HTML5 notice."));
}

// The help's content holds both folder paths as set up by the fixture.
TEST_F(TemplateMenu, QuickHelpNamesBothFolders)
{
  items();
  item("Quick Help")->trigger();
  ASSERT_EQ(dialogs().shown().size(), 1u);
  const TaskDialogSpec& shown = dialogs().last();
  EXPECT_EQ(shown.title, u"Velmora: New Document Template Help");
  EXPECT_EQ(shown.instruction, u"Information about adding and editing templates.");
  EXPECT_EQ(shown.footer, u"If a new template is added, then Velmora must be restarted or the Refresh menu option "
                          u"chosen so that the new template becomes available.");
  const std::u16string expected =
      u"New current-user document templates are stored in the \"" + user_.toStdU16String() +
      u"\" folder. New all-user document templates are stored in the \"" + all_.toStdU16String() +
      u"\" folder. The existing templates may be edited or new ones may be created by creating new *.txt files in "
      u"the appropriate folder.\n\nNote that when the template menu is created, current-user templates appear before "
      u"all-user templates and the template filenames are alphabetized.\n\nEnding the template filename with a '-' "
      u"causes it to be a separator. Example: \"MyNewTemplate-.txt\". The actual filenames ending in '-' will not "
      u"appear in the template menu because they will only result in a new separator. The filename before the '-' is "
      u"used to determine where the separator will go because it is alphabetized with the other filenames.";
  EXPECT_EQ(shown.content, expected);
}

} // namespace
