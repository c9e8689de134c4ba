// The commands on selected text in the wired main form: the Selection submenu's items on the
// current view's selection as one undo step, Repeat Last, the custom element's question, the
// read-only refusal, the help topic and Edit > Selection.
#include "editorformworld.h"

#include "app/core/volatileclass.h"
#include "engine/vlmengineapi.h"
#include "validation/engine/engineloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <dlfcn.h>

namespace {

constexpr const char16_t *kXhtmlDoctype =
    u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n";

class SelectionCommands : public EditorFormWorld {};

TEST_F(SelectionCommands, EveryItemIsAttachedWithItsHint)
{
  QMenu *popup = form->menu("EditorPopupSelection");
  ASSERT_NE(popup, nullptr);
  int items = 0;
  for (QMenu *menu : popup->findChildren<QMenu *>())
    for (QAction *item : menu->actions())
      if (!item->isSeparator() && !item->menu()) {
        ++items;
        EXPECT_TRUE(form->CommandAttached(item->objectName().toLatin1().constData())) << item->objectName().toStdString();
        EXPECT_FALSE(item->statusTip().isEmpty()) << item->objectName().toStdString();
      }
  for (QAction *item : popup->actions())
    if (!item->isSeparator() && !item->menu()) {
      ++items;
      EXPECT_TRUE(form->CommandAttached(item->objectName().toLatin1().constData())) << item->objectName().toStdString();
    }
  EXPECT_EQ(items, 24 + 3); // the commands on selected text, then Indent, Unindent and Open File
  EXPECT_EQ(form->action("EditorPopupCapitalize")->statusTip(),
            QStringLiteral("Capitalize first letter and lower other letters of each selected word."));
}

TEST_F(SelectionCommands, ResultReplacesTheSelectionAsOneUndoStep)
{
  const std::u16string before = u"x\r\nb\r\nA\r\nc\r\ny";
  setText(before, 3, 12);
  run("EditPopupSortLinesNoCaseAscending");
  EXPECT_EQ(text(), u"x\r\nA\r\nb\r\nc\r\ny");
  EXPECT_EQ(status(), u"3 lines sorted.");
  doc().undo();
  EXPECT_EQ(text(), before);
  // Lowercase with nothing to change leaves the text and its selection.
  setText(u"abc", 0, 3);
  run("EditorPopupLowercase");
  EXPECT_EQ(text(), u"abc");
  EXPECT_TRUE(view->hasSelection());
  EXPECT_EQ(status(), u"No characters were changed to lowercase.");
}

TEST_F(SelectionCommands, EmptySelectionDoesNothingAndReportsNothing)
{
  setText(u"ABC", 1, 1);
  const std::u16string shown = status();
  for (const char *item : {"EditorPopupLowercase", "EditPopupSortLinesCaseAscending", "EditorPopupEncloseInLI",
                           "EditorPopupWhitespaceAtLineEnds", "EditorPopupEndInBR", "ConvertToReferences"})
    form->action(item)->trigger();
  EXPECT_EQ(text(), u"ABC");
  EXPECT_EQ(status(), shown);
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(SelectionCommands, RepeatLastRunsTheCommandOnAnotherSelection)
{
  setText(u"ONE TWO", 0, 3);
  run("EditorPopupLowercase");
  EXPECT_EQ(text(), u"one TWO");
  view->setSelectionOffsets(4, 7);
  run("TagsRepeatLast");
  EXPECT_EQ(text(), u"one two");
  EXPECT_EQ(status(), u"3 characters changed to lowercase.");
  // The conversions are not remembered: F4 still lowercases.
  setText(u"<A", 0, 2);
  run("EditorPopupConvertToEntities");
  EXPECT_EQ(text(), u"&lt;A");
  view->setSelectionOffsets(4, 5);
  run("TagsRepeatLast");
  EXPECT_EQ(text(), u"&lt;a");
}

TEST_F(SelectionCommands, EncloseAndEndLinesFollowTheDocumentType)
{
  setText(u"a\r\n\r\nb\r\n", 0, 7);
  run("EditorPopupEncloseInLI");
  EXPECT_EQ(text(), u"<li>a</li>\r\n\r\n<li>b</li>\r\n");
  EXPECT_EQ(status(), u"2 out of 3 lines enclosed.");
  setText(u"a\r\nb", 0, 4);
  run("EditorPopupEndInBR");
  EXPECT_EQ(text(), u"a<br>\r\nb<br>");
  const std::u16string x = kXhtmlDoctype;
  setText(x + u"a\r\nb", static_cast<int>(x.size()), static_cast<int>(x.size()) + 4);
  run("EditorPopupEndInBR");
  EXPECT_EQ(text(), x + u"a<br />\r\nb<br />");
  EXPECT_EQ(status(), u"2 out of 2 lines affected.");
}

TEST_F(SelectionCommands, CustomElementAcceptedCancelledAndRefused)
{
  setText(u"a\r\nb", 0, 4);
  dialogs().answer(IDOK, std::nullopt, u" span ");
  run("EditorPopupEncloseInCustomElement");
  ASSERT_EQ(dialogs().shown().size(), 1u);
  const TaskDialogSpec &asked = dialogs().last();
  EXPECT_EQ(asked.title, u"Velmora: Specify Element Name");
  EXPECT_EQ(asked.instruction, u"What element do you want to enclose each line in?");
  EXPECT_EQ(asked.icon, TaskDialogIcon::question);
  EXPECT_EQ(asked.buttonIds(), (std::vector<int>{IDOK, IDCANCEL}));
  EXPECT_EQ(asked.inputText, u"");
  EXPECT_EQ(text(), u"<span>a</span>\r\n<span>b</span>");
  EXPECT_EQ(form->LastEncloseElement.view(), u" span ");

  // Offered again; cancelled: nothing changes, and Repeat Last already names the item. (The plain
  // "Cancelled." waits until the green message's protection is over.)
  setText(u"c", 0, 1);
  dialogs().answer(IDCANCEL);
  ticks += 3000;
  run("EditorPopupEncloseInCustomElement");
  EXPECT_EQ(dialogs().last().inputText, u" span ");
  EXPECT_EQ(text(), u"c");
  EXPECT_EQ(status(), u"Cancelled.");
  EXPECT_EQ(form->RepeatLastCommand.item.data(), static_cast<QObject *>(form->action("EditorPopupEncloseInCustomElement")));

  // A name that would write broken tags: red, nothing changes, the text is still remembered.
  dialogs().answer(IDOK, std::nullopt, u"my span");
  run("EditorPopupEncloseInCustomElement");
  EXPECT_EQ(text(), u"c");
  EXPECT_EQ(status(), u"Not a valid element name.");
  EXPECT_EQ(form->LastEncloseElement.view(), u"my span");
}

TEST_F(SelectionCommands, WhitespaceAtLineEndsStaysWithinTheSelection)
{
  setText(u"a  \r\n  \r\nb  c  ", 0, 12);  // ends between "b  " and "c"
  run("EditorPopupWhitespaceAtLineEnds");
  EXPECT_EQ(text(), u"a\r\n\r\nb  c  ");
  EXPECT_EQ(status(), u"Whitespace characters removed.");
  setText(u"a  \r\nb  ", 0, 8);
  run("EditorPopupWhitespaceAtLineEnds");
  EXPECT_EQ(text(), u"a\r\nb");
  setText(u"a\r\nb", 0, 4);
  run("EditorPopupWhitespaceAtLineEnds");
  EXPECT_EQ(status(), u"No lines changed.");
}

TEST_F(SelectionCommands, ReadOnlyDocumentIsRefused)
{
  setText(u"ABC", 0, 3);
  doc().setReadOnly(true);
  run("EditorPopupLowercase");
  EXPECT_EQ(text(), u"ABC");
  EXPECT_EQ(status(), u"Cannot do this with a read-only document or view.");
  doc().setReadOnly(false);
}

TEST_F(SelectionCommands, HelpShowsTheSelectedTextTopic)
{
  const vlm::engineapi::EntryPoints *engine = UsableEngine();
  ASSERT_NE(engine, nullptr);
  // The process keeps the first engine it loaded, which finds its data beside the program folder
  // of the test that loaded it; that folder may be gone, so point it at the build's data again.
  QString staleFolder;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(engine->VLMGetStringW), &info) != 0 && info.dli_fname) {
    const QString folder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    if (!QFileInfo::exists(folder + "/validator/default.vlmcfg")) {
      QDir().mkpath(QFileInfo(folder).absolutePath());
      if (QFile::link(QStringLiteral(VLM_BIN_DIR), folder))
        staleFolder = folder;
    }
  }
  ASSERT_EQ(engine->VLMSetInteger3(vlm::engineapi::kGlobalDisplayRecord, 1), 0);  // record instead of opening
  setText(u"a", 0, 1);
  run("EditorPopupHelp");
  const char16_t *shown = engine->VLMGetString3W(vlm::engineapi::kGlobalLastDisplayed);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(std::u16string(shown).ends_with(u"/help/selected_text_processing.htm"));
  engine->VLMSetInteger3(vlm::engineapi::kGlobalDisplayRecord, 0);
  if (!staleFolder.isEmpty())
    QFile::remove(staleFolder);
}

TEST_F(SelectionCommands, EditMenuSelectionShowsThePopupsItemsWithASelection)
{
  QMenu *edit = form->menu("Edit1");
  QMenu *mirror = form->menu("EditSelection");
  setText(u"abc", 1, 1);
  emit edit->aboutToShow();
  EXPECT_FALSE(mirror->menuAction()->isEnabled());
  view->setSelectionOffsets(0, 3);
  emit edit->aboutToShow();
  EXPECT_TRUE(mirror->menuAction()->isEnabled());
  emit mirror->aboutToShow();
  EXPECT_EQ(mirror->actions(), form->menu("EditorPopupSelection")->actions());
  // Its Change Case > Uppercase runs the same command.
  form->action("EditorPopupUppercase")->trigger();
  EXPECT_EQ(text(), u"ABC");
}

} // namespace
