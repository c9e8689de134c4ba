// The spell-check and tool commands as the program wires them: which view is checked and when it
// refuses, the check dialog through the dialog seam, Spell Check All with a cancel, the live-spelling
// bit, and Convert Text File Format cancelled.
#include "../formworld.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/spelling/formspelling.h"
#include "mainwindow/tools/formtools.h"
#include "mainwindow/view/viewoptionbits.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/base/settings/storefile.h"
#include "platform/base/spell/spellchecker.h"
#include "platform/qt/spell/livespelling.h"
#include "platform/qt/spell/spellcheckdialog.h"
#include "validation/documents/fileinfoclass.h"

#include <QCheckBox>
#include <QMenu>
#include <QTabBar>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/file.h>
#include <unistd.h>

namespace {

class SpellCommands : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    form = std::make_unique<TVLMQEForm>();
    form->ApplicationEvents1Idle();
    ASSERT_NE(formSpelling(), nullptr);
    if (!formSpelling()->checker.HasDictionary())
      GTEST_SKIP() << "no en_US dictionary installed";
    // The tests below spell with the dictionary in (the program reads it on first need).
    formSpelling()->checker.dictionary().WaitRead();
  }
  void TearDown() override
  {
    form.reset();
    FormWorld::TearDown();
  }
  fileinfoclass *open(const char *name, const QByteArray &bytes)
  {
    const QString file = writeFile(name, bytes);
    EXPECT_EQ(form->Panes()->addNewFileTab(nullptr, file.toStdU16String(), -1, 0), 0);
    return form->Panes()->files().FindOpenDocument(file.toStdU16String().c_str());
  }
  // The check dialog's next question answered with a button.
  void press(vlm::SpellCheckDialog::Answer answer)
  {
    dialogs().answerModal([answer](QDialog &dialog) {
      auto &check = static_cast<vlm::SpellCheckDialog &>(dialog);
      check.press(answer);
      return check.result();
    });
  }
  std::unique_ptr<TVLMQEForm> form;
};

TEST_F(SpellCommands, RefusalsAndTheViewChecked)
{
  struct Row {
    const char *name;
    QByteArray text;
    bool readOnly;
    const char16_t *instruction;
  } rows[] = {
      {"blank", "  \n\t\n", false, u"Can't spell check an empty document."},
      {"read only", "<p>words</p>", true, u"Can't spell check a read only document."},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    fileinfoclass *document = open((std::string(row.name) + ".html").c_str(), row.text);
    ASSERT_NE(document, nullptr);
    document->editDocument->setReadOnly(row.readOnly);
    // The focus is not in an edit view (the results list, say): the current view is checked.
    EXPECT_EQ(GetSpellCheckTarget(*form, 0x1), form->CurrentEditView);
    EXPECT_EQ(GetSpellCheckTarget(*form, 0), nullptr);
    const size_t shown = dialogs().shown().size();
    ZRSpellCheckInForm(*form, nullptr, kSpellCheckView);
    ASSERT_EQ(dialogs().shown().size(), shown + 1);
    EXPECT_EQ(dialogs().last().instruction, row.instruction);
    EXPECT_EQ(dialogs().last().title, u"Velmora: Cannot Spell Check");
    unsigned reasons = 0;
    EXPECT_FALSE(CanSpellCheck(*form, nullptr, 0x2, reasons));
    EXPECT_NE(reasons, 0u);
  }
  vlm::EditView *kept = form->CurrentEditView;
  form->CurrentEditView = nullptr;
  EXPECT_EQ(ZRSpellCheckInForm(*form, nullptr, kSpellCheckView), -4);
  EXPECT_EQ(dialogs().last().instruction, u"Can't spell check this document.");
  form->CurrentEditView = kept;
}

TEST_F(SpellCommands, ChangeAllAddAndOneUndo)
{
  fileinfoclass *document = open("page.html", "<p title=\"teh\">teh cat, <b>teh</b> Zorblax</p><!-- teh -->\n");
  ASSERT_NE(document, nullptr);
  press(vlm::SpellCheckDialog::ChangeAll); // the title's "teh", then every later one
  press(vlm::SpellCheckDialog::Add);       // "Zorblax"
  dialogs().answer(1);                     // the end message
  ZRSpellCheckInForm(*form, nullptr, kSpellCheckView);
  EXPECT_EQ(document->editDocument->lineText(0), u"<p title=\"the\">the cat, <b>the</b> Zorblax</p><!-- teh -->");
  EXPECT_EQ(dialogs().last().instruction, u"The spell check is complete.");
  EXPECT_TRUE(formSpelling()->checker.WordAcceptable(u"Zorblax"));
  document->editDocument->undo();
  EXPECT_EQ(document->editDocument->lineText(0), u"<p title=\"teh\">teh cat, <b>teh</b> Zorblax</p><!-- teh -->")
      << "one undo takes back the whole check";
}

// A word the user's list cannot take (its lock held by a stopped editor) is told, not dropped:
// it counts for the session and waits for the next write.
TEST_F(SpellCommands, AnAddedWordTheListCannotTakeIsTold)
{
  struct ShortWait {
    ShortWait() { vlm::setStoreLockWaitMs(200); }
    ~ShortWait() { vlm::setStoreLockWaitMs(-1); }
  } shortWait;
  vlm::SpellChecker &checker = formSpelling()->checker;
  const std::string list = checker.userWordsPath();
  ASSERT_FALSE(list.empty());
  std::filesystem::create_directories(std::filesystem::path(list).parent_path());
  const int holder = ::open((list + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  fileinfoclass *document = open("page.html", "<p>Zorblax</p>\n");
  ASSERT_NE(document, nullptr);
  press(vlm::SpellCheckDialog::Add);
  dialogs().answer(1); // the word could not be saved
  dialogs().answer(1); // the end message
  ZRSpellCheckInForm(*form, nullptr, kSpellCheckView);
  ::close(holder);
  bool told = false;
  for (const auto &d : dialogs().shown())
    if (d.instruction == u"The word could not be saved.") {
      told = true;
      EXPECT_NE(d.content.find(u"\"Zorblax\""), std::u16string::npos);
    }
  EXPECT_TRUE(told);
  EXPECT_TRUE(checker.WordAcceptable(u"Zorblax"));
  EXPECT_TRUE(checker.hasUnsavedWords());

  // The lock was let go, and no other word came: the end of the run writes it.
  DeleteSpellService();
  std::ifstream written(list);
  const std::string words((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_NE(words.find("Zorblax"), std::string::npos) << words;
}

TEST_F(SpellCommands, SpellCheckAllAsksAfterACancel)
{
  open("one.html", "<p>teh</p>\n");
  open("two.html", "<p>teh</p>\n");
  open("three.html", "<p>teh</p>\n");
  QTabBar *tabs = form->Panes()->tabs().GetCurrentTabControl();
  ASSERT_NE(tabs, nullptr);
  const int count = tabs->count(); // the three, after any blank document
  for (int i = 0; i < count - 1; ++i) {
    press(vlm::SpellCheckDialog::Cancel);
    dialogs().answer(7); // No: go on with the remaining checks
  }
  press(vlm::SpellCheckDialog::Ignore);
  dialogs().answer(1); // the one end message
  const size_t shown = dialogs().shown().size();
  ZRSpellCheckInForm(*form, nullptr, kSpellCheckAllTabs);
  EXPECT_EQ(dialogs().pending(), 0u);
  std::vector<std::u16string> instructions;
  for (size_t i = shown; i < dialogs().shown().size(); ++i)
    instructions.push_back(dialogs().shown()[i].instruction);
  ASSERT_EQ(instructions.size(), static_cast<size_t>(count));
  EXPECT_EQ(instructions.front(), u"Cancel spell checks?");
  EXPECT_EQ(instructions.back(), u"The spell check is complete.");

  // Yes stops the remaining checks.
  press(vlm::SpellCheckDialog::Cancel);
  dialogs().answer(6);
  const size_t before = dialogs().shown().size();
  ZRSpellCheckInForm(*form, nullptr, kSpellCheckAllTabs);
  EXPECT_EQ(dialogs().shown().size(), before + 1);
  EXPECT_EQ(dialogs().pending(), 0u);
}

TEST_F(SpellCommands, LiveSpellingFollowsTheMenuAndTheOptionsDialog)
{
  uint32_t &flags3 = prg->interfaceSettings->Flags3;
  ASSERT_NE(formSpelling()->live, nullptr);
  const bool initially = flags3 & kF3LiveSpelling;
  EXPECT_EQ(formSpelling()->live->enabled(), initially);
  form->action("OptionsLiveSpell")->trigger();  // the Options menu's item
  EXPECT_NE(bool(flags3 & kF3LiveSpelling), initially);
  EXPECT_EQ(formSpelling()->live->enabled(), !initially);
  EXPECT_EQ(form->action("OptionsLiveSpell")->isChecked(), !initially);
  // The options dialog's box ends in the same bit.
  dialogs().answerModal([](QDialog &dialog) {
    auto *box = dialog.findChild<QCheckBox *>();
    EXPECT_NE(box, nullptr);
    if (box)
      box->setChecked(true); // the first box is live spelling
    dialog.accept();
    return int(QDialog::Accepted);
  });
  OptionsSpellCheckerClick(*form);
  EXPECT_TRUE(flags3 & kF3LiveSpelling);
  EXPECT_TRUE(formSpelling()->live->enabled());
  emit form->menu("Options1")->aboutToShow();  // the menu shows the bit when it opens
  EXPECT_TRUE(form->action("OptionsLiveSpell")->isChecked());
}

// The options dialog's "Ignore HTML markup" and "two capitals" boxes, as F7 and live spelling
// then read a page. The dictionary decides on the word as written ("GHz" right, the slip "THe"
// wrong); the two-capitals option reports every such word while typing, never in F7 (it switches
// that option off while it runs).
TEST_F(SpellCommands, MarkupAndTwoCapitalsOptionsDecideWhatIsReported)
{
  fileinfoclass *document = open("options.html", "<p class=\"zqxw\">THe cat at 2.4 GHz</p>\n");
  ASSERT_NE(document, nullptr);
  vlm::EditView &view = *form->CurrentEditView;
  formSpelling()->live->setEnabled(true);
  const struct {
    const char *name;
    bool ignoreHtml, dualCaps;
    std::vector<std::u16string> asked, marked;
  } rows[] = {
      {"the defaults: markup skipped, THe reported, GHz right", true, false, {u"THe"}, {u"THe"}},
      {"markup checked", false, false, {u"zqxw", u"THe"}, {u"zqxw", u"THe"}},
      {"two capitals reported while typing", true, true, {u"THe"}, {u"THe", u"GHz"}},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    dialogs().answerModal([&row](QDialog &dialog) {
      for (QCheckBox *box : dialog.findChildren<QCheckBox *>()) {
        if (box->text() == QStringLiteral("Ignore &HTML markup"))
          box->setChecked(row.ignoreHtml);
        if (box->text() == QStringLiteral("Report words starting with two &capitals"))
          box->setChecked(row.dualCaps);
      }
      dialog.accept();
      return int(QDialog::Accepted);
    });
    OptionsSpellCheckerClick(*form);
    EXPECT_EQ(bool(formSpelling()->checker.options & vlm::soIgnoreHtml), row.ignoreHtml);
    EXPECT_EQ(bool(formSpelling()->checker.options & vlm::soDualCaps), row.dualCaps);

    std::vector<std::u16string> asked;
    for (size_t i = 0; i < row.asked.size(); ++i)
      dialogs().answerModal([&asked, &view](QDialog &dialog) {
        asked.push_back(view.selectedText());
        static_cast<vlm::SpellCheckDialog &>(dialog).press(vlm::SpellCheckDialog::Ignore);
        return dialog.result();
      });
    dialogs().answer(1); // the end message
    ZRSpellCheckInForm(*form, nullptr, kSpellCheckView);
    EXPECT_EQ(asked, row.asked);
    EXPECT_EQ(dialogs().last().instruction, u"The spell check is complete.");
    EXPECT_EQ(dialogs().pending(), 0u);

    formSpelling()->live->refreshNow();
    std::vector<std::u16string> marked;
    for (const auto &[begin, end] : formSpelling()->live->marked(view))
      marked.push_back(document->editDocument->textRange(begin, end));
    EXPECT_EQ(marked, row.marked);
  }
}

TEST_F(SpellCommands, ConvertCancelledRunsNothing)
{
  prg->interfaceSettings->openFilterIndex = 2;
  prg->runState->toolFile.setString(u"/kept");
  dialogs().answerModal([](QDialog &dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select File to Convert"));
    return int(QDialog::Rejected);
  });
  form->SetStatusText(u"before", 0);
  ToolsConvertClick(*form);
  EXPECT_EQ(prg->interfaceSettings->openFilterIndex, 2);
  EXPECT_EQ(prg->runState->toolFile.toU16String(), u"/kept");
  EXPECT_EQ(form->StatusCaption(), u"before");
}

// Live spelling reads an HTML page as the smart check does: script and style elements are no
// text, also where they span lines or began above the first visible line.
TEST_F(SpellCommands, LiveSpellingSkipsScriptAndStyleElements)
{
  form->show();
  fileinfoclass *document = open("live.html", "<p>Helo</p>\n<script>\nvar xyzzyq = 1;\n</script>\n<style>\n"
                                              ".qwzxv { color: red }\n</style>\n<p>tpyo</p>\n");
  ASSERT_NE(document, nullptr);
  vlm::EditView *view = form->CurrentEditView;
  ASSERT_EQ(view->document(), document->editDocument);
  SetLiveSpelling(true);
  const auto words = [&] {
    formSpelling()->live->refreshNow();
    const std::u16string text = document->editDocument->text();
    std::vector<std::u16string> out;
    for (const auto &[begin, end] : formSpelling()->live->marked(*view))
      out.push_back(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
    return out;
  };
  EXPECT_EQ(words(), (std::vector<std::u16string>{u"Helo", u"tpyo"}));
  // The first visible line inside the script element.
  view->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 2ul);
  EXPECT_EQ(words(), (std::vector<std::u16string>{u"Helo", u"tpyo"}));
}

// In script and style sheet files only comments and strings hold words: identifiers and
// property names are no misspellings, also below a comment that began above the visible lines.
TEST_F(SpellCommands, LiveSpellingReadsScriptAndStyleFilesOnlyInCommentsAndStrings)
{
  form->show();
  SetLiveSpelling(true);
  const struct {
    const char *name;
    QByteArray bytes;
    int firstLine;
    std::vector<std::u16string> marked;
  } rows[] = {
      {"live.js", "var msg = 'helo';\n// tpyo here\nvar qwzxv = msg;\n", 0, {u"helo", u"tpyo"}},
      {"live.css", "/* hedr */\n.qwzxv { font-family: \"Wrngfont\"; }\n", 0, {u"hedr", u"Wrngfont"}},
      {"below.js", "/* opened" + QByteArray(80, '\n') + "still tpyo */ var qwzxv = 1;" + QByteArray(80, '\n'), 80,
       {u"tpyo"}},
  };
  for (const auto &row : rows) {
    fileinfoclass *document = open(row.name, row.bytes);
    ASSERT_NE(document, nullptr) << row.name;
    vlm::EditView *view = form->CurrentEditView;
    ASSERT_EQ(view->document(), document->editDocument) << row.name;
    view->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(row.firstLine));
    formSpelling()->live->refreshNow();
    const std::u16string text = document->editDocument->text();
    std::vector<std::u16string> marked;
    for (const auto &[begin, end] : formSpelling()->live->marked(*view))
      marked.push_back(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
    EXPECT_EQ(marked, row.marked) << row.name;
  }
}

} // namespace
