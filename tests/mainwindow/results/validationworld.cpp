/*
 * Test fixture around the wired main form with its validator engine loaded. SetUp wires the
 * program. makeForm must run before any helper that reads form, because it creates the form that
 * TearDown deletes. Fixtures are copied into the home folder before being opened, commands run
 * through their menu actions, and the results list and caret are read back.
 */
#include "validationworld.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/panes/documenttabs.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/messages/messageengine.h"

#include <QAction>
#include <QFile>
#include <QTreeWidget>

void ValidationWorld::SetUp()
{
  FormWorld::SetUp();
  wireProgram();
}

void ValidationWorld::TearDown()
{
  delete form;
  form = nullptr;
  FormWorld::TearDown();
}

TVLMQEForm &ValidationWorld::makeForm()
{
  form = new TVLMQEForm;
  form->ApplicationEvents1Idle();
  EXPECT_NE(MessageEngine(), nullptr) << "the program loads the engine from its folder";
  return *form;
}

QString ValidationWorld::openFixture(const char *name)
{
  const QString target = path("home") + "/" + name;
  // QFile::copy does not overwrite an existing file, so any stale copy is removed first.
  QFile::remove(target);
  EXPECT_TRUE(QFile::copy(QStringLiteral(VLM_TEST_DATA_DIR "/results/") + name, target)) << name;
  mainFormHooks().openDocument(target.toStdU16String());
  return target;
}

fileinfoclass *ValidationWorld::currentDocument() { return form->Panes()->tabs().GetCurrentDocument(); }

void ValidationWorld::run(const char *command)
{
  QAction *item = form->action(command);
  // An ASSERT here only returns from this helper; the calling test keeps running but is marked
  // failed.
  ASSERT_NE(item, nullptr) << command;
  ASSERT_TRUE(item->isEnabled()) << command;
  item->trigger();
}

std::vector<ShownRow> ValidationWorld::rows()
{
  std::vector<ShownRow> out;
  QTreeWidget *list = form->ResultsListView;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = list->topLevelItem(i);
    out.push_back({item->text(0).toStdU16String(), item->text(1).toStdU16String(), item->text(2).toStdU16String()});
  }
  return out;
}

int ValidationWorld::caretLine()
{
  auto *view = qobject_cast<vlm::EditView *>(form->CurrentEditView);
  if (!view || !view->document())
    return -1;
  return view->document()->lineFromOffset(view->caretOffset()) + 1;
}

const vlm::engineapi::EntryPoints &ValidationWorld::engine() { return *MessageEngine(); }
