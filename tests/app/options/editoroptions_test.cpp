// The editor options dialog: the check-box table bound to its words, reading the fields on OK,
// what each show reloads, the notices and password security around OK, the colour questions,
// the preview's line colours, and the file-type dialog.
#include "../appenv.h"

#include "app/core/volatileclass.h"
#include "app/filetypes/parserclass.h"
#include "app/options/editoroptionsform.h"
#include "app/options/editparserform.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/settingsio.h"
#include "app/ui/treehelpers.h"
#include "foundation/settings/zrregistryexw.h"
#include "platform/base/settings/registry.h"

#include <QButtonGroup>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <array>

namespace {

// Every test gets a root object whose run state holds a loaded, owning list of file types, which
// the forms read.
class EditorOptionsTest : public AppEnvironment {
protected:
  void SetUp() override
  {
    AppEnvironment::SetUp();
    makeRoot();
    auto types = std::make_shared<FileTypeList>();
    types->setOwnsItems(true);
    LoadFileTypes(types.get());
    prg->runState->fileTypes = types;
  }
  interfaceclass &iface() { return *prg->interfaceSettings; }
  prgconfigclass &config() { return *prg->editorConfig; }

  // Every word the dialog edits, working copy or program's, in table order.
  static std::array<uint32_t, 7> words(const EditorOptionsModel &m)
  {
    return {m.word(OptionWord::Editor), m.flags40, m.flags2V45, m.flags3, m.flags4, m.flags5, m.tipFlags};
  }
  static size_t slot(OptionWord w) { return static_cast<size_t>(w); }

  // Runs the dialog modally; press is called on the form while it is "open".
  int run(TEditorOptionsForm &form, std::function<void(TEditorOptionsForm &)> press)
  {
    dialogs().answerModal([press](QDialog &d) {
      auto &f = static_cast<TEditorOptionsForm &>(d);
      press(f);
      return d.result();
    });
    return form.showModal();
  }
  static void ok(TEditorOptionsForm &f) { f.OKBtn->click(); }
  static void cancel(TEditorOptionsForm &f) { f.CancelBtn->click(); }
};

TEST_F(EditorOptionsTest, EveryCheckBoxStandsOnItsPageAndEditsExactlyItsBit)
{
  // For each table row the box must exist with its caption, sit on its page, and start with its
  // bit's state.
  TEditorOptionsForm form(nullptr, nullptr);
  form.FormShow();
  for (const OptionsCheckBoxRow &row : optionsCheckBoxRows()) {
    SCOPED_TRACE(row.control);
    QCheckBox *box = form.findChild<QCheckBox *>(row.control);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString::fromUtf16(row.caption));
    EXPECT_EQ(form.EditorOptionsPageControl->indexOf(box->parentWidget()), static_cast<int>(row.page));
    EXPECT_EQ(box->isChecked(), form.model.isSet(row.word, row.mask));

    for (bool on : {true, false}) {
      // Each click that changes the box must flip only row.mask in row.word and leave the other
      // six words alone.
      if (box->isChecked() != on) {
        const auto before = words(form.model);
        box->click();
        auto expected = before;
        expected[slot(row.word)] = on ? (before[slot(row.word)] | row.mask) : (before[slot(row.word)] & ~row.mask);
        EXPECT_EQ(words(form.model), expected) << (on ? "ticked" : "cleared");
      }
    }
  }
}

// At its default size every check box of every page shows its whole text.
TEST_F(EditorOptionsTest, TheDefaultSizeFitsEveryPagesCheckBoxes)
{
  // An empty stored position makes the form open at its default size.
  iface().EditorOptionsFormPosition.setString(u"");
  TEditorOptionsForm form(nullptr, nullptr);
  form.FormShow();
  form.show();
  for (int page = 0; page < form.EditorOptionsPageControl->count(); ++page) {
    form.EditorOptionsPageControl->setCurrentIndex(page);
    QApplication::processEvents();
    for (QCheckBox *box : form.EditorOptionsPageControl->widget(page)->findChildren<QCheckBox *>())
      if (box->isVisibleTo(&form)) {
        // A width below the size hint means the text is cut.
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
      }
  }
}

TEST_F(EditorOptionsTest, OkCopiesTheWordsBackAndCancelLeavesThem)
{
  TEditorOptionsForm form(nullptr, nullptr);
  const uint32_t flags4 = iface().Flags4;
  const uint32_t editorWord = config().Flags40;
  // One box each in Flags4 and the editor word. Cancel leaves both words, while OK flips exactly
  // the two bits, e.g. flags4 ^ 0x4000000.
  auto toggle = [](TEditorOptionsForm &f) {
    f.checkBoxes.at("SmartIndentCheckBox")->click();   // Flags4 0x4000000
    f.checkBoxes.at("OpenLastCheckBox")->click();      // editor word 0x400000
  };
  run(form, [&](TEditorOptionsForm &f) { toggle(f); cancel(f); });
  EXPECT_EQ(iface().Flags4, flags4);
  EXPECT_EQ(config().Flags40, editorWord);

  EXPECT_EQ(run(form, [&](TEditorOptionsForm &f) { toggle(f); ok(f); }), QDialog::Accepted);
  EXPECT_EQ(iface().Flags4, flags4 ^ 0x4000000u);
  EXPECT_EQ(config().Flags40, editorWord ^ 0x400000u);
}

TEST_F(EditorOptionsTest, ReadEditFieldsTakesOnlyUsableNumbersAndMapsTheRadioItems)
{
  struct Row {
    const char *name;
    std::function<void(EditFieldTexts &)> edit;
    std::function<int32_t()> read;
    int32_t expected;
  };
  // The table traces the field rules. A right margin below 2, a tab width or focus time of 0, and
  // text that is not a number are ignored. A line length of 100 is raised to 256, while an empty
  // one keeps 2000. Radio items map to stored values: 1 to 3, 2 to 2, and an empty reload choice
  // keeps 1.
  const int32_t margin = config().RightMargin, tab = config().TabWidth, focus = config().EditorFocusTime;
  const Row rows[] = {
    {"right margin 1 ignored", [](EditFieldTexts &t) { t.rightMargin = u"1"; }, [&] { return config().RightMargin; }, margin},
    {"right margin 2 taken", [](EditFieldTexts &t) { t.rightMargin = u"2"; }, [&] { return config().RightMargin; }, 2},
    {"tab width 0 ignored", [](EditFieldTexts &t) { t.tabWidth = u"0"; }, [&] { return config().TabWidth; }, tab},
    {"tab width abc ignored", [](EditFieldTexts &t) { t.tabWidth = u"abc"; }, [&] { return config().TabWidth; }, tab},
    {"tab width 8 taken", [](EditFieldTexts &t) { t.tabWidth = u"8"; }, [&] { return config().TabWidth; }, 8},
    {"focus time 0 ignored", [](EditFieldTexts &t) { t.focusTime = u"0"; }, [&] { return config().EditorFocusTime; }, focus},
    {"line length 100 stored as 256", [](EditFieldTexts &t) { t.maxLineLength = u"100"; },
     [&] { return iface().EditorMaxLineLengthToParse; }, 256},
    {"empty line length leaves it", [](EditFieldTexts &t) { t.maxLineLength = u""; },
     [&] { return iface().EditorMaxLineLengthToParse; }, 2000},
    {"Macintosh stores 3", [](EditFieldTexts &t) { t.saveFileFormatItem = 1; }, [&] { return config().SaveFileFormat; }, 3},
    {"UNIX stores 2", [](EditFieldTexts &t) { t.saveFileFormatItem = 2; }, [&] { return config().SaveFileFormat; }, 2},
    {"no reload item keeps the value", [](EditFieldTexts &t) { t.docChangeItem = -1; },
     [&] { return config().DocChangeAction; }, 1},
    {"do not reload stores 3", [](EditFieldTexts &t) { t.docChangeItem = 2; }, [&] { return config().DocChangeAction; }, 3},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from fresh defaults, so an earlier row's change cannot carry over.
    prg->editorConfig->copyFrom(prgconfigclass());
    iface().EditorMaxLineLengthToParse = 2000;
    EditorOptionsModel model;
    model.load(config(), iface());
    EditFieldTexts fields;
    // All fields start valid; the row's edit changes only the one under test.
    fields.rightMargin = u"80";
    fields.tabWidth = u"4";
    fields.indentWidth = u"1";
    fields.focusTime = u"500";
    fields.maxLineLength = u"2000";
    row.edit(fields);
    model.ReadEditFields(fields, config(), iface(), nullptr, nullptr);
    EXPECT_EQ(row.read(), row.expected);
  }
}

TEST_F(EditorOptionsTest, AStoredValueOutsideAMappingSelectsNothingAndStays)
{
  // 7 is outside the save-format mapping, so no radio is checked, and OK writes nothing over it.
  config().SaveFileFormat = 7;
  TEditorOptionsForm form(nullptr, nullptr);
  run(form, [](TEditorOptionsForm &f) {
    EXPECT_EQ(f.SaveFileFormatRadioGroup->checkedId(), -1);
    EXPECT_EQ(f.DocumentChangesRadioGroup->checkedId(), 0);
    ok(f);
  });
  EXPECT_EQ(config().SaveFileFormat, 7);
}

TEST_F(EditorOptionsTest, EachShowReloadsTheWorkingCopies)
{
  iface().Flags2V45 |= 0x1000 | 0x40;
  TEditorOptionsForm form(nullptr, nullptr);
  form.FormShow();
  // The two bits set in the program's word are cleared in the working copy by each FormShow.
  EXPECT_EQ(form.model.flags2V45 & (0x1000u | 0x40u), 0u);

  // Opened on File Types: that page with its path; the next plain show keeps the node.
  form.model.openOnFileTypes = 1;
  form.FormShow();
  EXPECT_EQ(form.activePage(), OptionsPage::FileTypes);
  EXPECT_EQ(form.HeaderLabel->text(), QStringLiteral("Files > File Types"));
  EXPECT_EQ(form.model.openOnFileTypes, -1);
  form.FormShow();
  EXPECT_EQ(form.activePage(), OptionsPage::FileTypes);

  // A default extension edited and cancelled is gone at the next show, and not saved by OK.
  run(form, [](TEditorOptionsForm &f) {
    f.DefaultExtEdit->setText(QStringLiteral("php"));
    f.NoExtensionFileTypeComboBox->setCurrentText(QStringLiteral("CSS"));
    cancel(f);
  });
  run(form, [](TEditorOptionsForm &f) {
    EXPECT_EQ(f.DefaultExtEdit->text(), QStringLiteral("html"));
    EXPECT_EQ(f.NoExtensionFileTypeComboBox->currentText(), QStringLiteral("Unrecognized"));
    ok(f);
  });
  EXPECT_EQ(config().DefaultFileExtension.view(), u"html");
  EXPECT_TRUE(config().NoExtensionFileTypeID.isEmpty());

  run(form, [](TEditorOptionsForm &f) {
    f.NoExtensionFileTypeComboBox->setCurrentText(QStringLiteral("CSS"));
    ok(f);
  });
  EXPECT_EQ(config().NoExtensionFileTypeID.view(), u"CSS");
}

TEST_F(EditorOptionsTest, ANoticeAnsweredWhileOpenKeepsItsBitThroughOk)
{
  TEditorOptionsForm form(nullptr, nullptr);
  iface().TipFlags |= kTipFontColorNotice | kTipStartupTips;
  run(form, [this](TEditorOptionsForm &f) {
    // The notice clears its bit in the program's own word while the dialog is open.
    iface().TipFlags &= ~kTipFontColorNotice;
    f.checkBoxes.at("StartUpTipsCheckBox")->click();
    ok(f);
  });
  EXPECT_EQ(iface().TipFlags & kTipFontColorNotice, 0u);
  EXPECT_EQ(iface().TipFlags & kTipStartupTips, 0u);
}

TEST_F(EditorOptionsTest, PasswordSecurityDeletesTheStoredPasswordsButNotTheUserNames)
{
  // Both keys exist beforehand. Turning security on deletes only the passwords key, and shows no
  // box.
  const std::u16string editorKey = u"\\Software\\Corvanel\\Velmora Lite v6\\Editor";
  {
    vlm::Registry reg;
    ASSERT_TRUE(reg.OpenKey(editorKey + u"\\OpenFromWebUsernames", true));
    reg.WriteInteger(u"Version", 0);
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey(editorKey + u"\\OpenFromWebPasswords", true));
    reg.WriteInteger(u"Version", 0);
    reg.CloseKey();
  }
  iface().Flags3 &= ~kFlags3PasswordSecurity;
  TEditorOptionsForm form(nullptr, nullptr);
  run(form, [](TEditorOptionsForm &f) {
    f.checkBoxes.at("EnablePasswordSecurityCheckBox")->click();
    ok(f);
  });
  vlm::Registry reg;
  EXPECT_TRUE(reg.KeyExists(editorKey + u"\\OpenFromWebUsernames"));
  EXPECT_FALSE(reg.KeyExists(editorKey + u"\\OpenFromWebPasswords"));
  EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(EditorOptionsTest, AHighlightColourAnsweredNoKeepsTheColourAndTheOptionOff)
{
  iface().Flags4 &= ~kFlags4HighlightCurrentLine;
  TEditorOptionsForm form(nullptr, nullptr);
  form.FormShow();
  // The question gets 7, as the test's name says No. The colour dialog is accepted with red 0x11,
  // green 0x22, blue 0x33, which is stored as 0x332211, red in the low byte.
  dialogs().answer(7);
  dialogs().answerModal([](QDialog &d) {
    static_cast<QColorDialog &>(d).setCurrentColor(QColor(0x11, 0x22, 0x33));
    return int(QDialog::Accepted);
  });
  form.HighlightColorBtnClick();
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Enable Current Line Highlighting?");
  EXPECT_EQ(form.model.editor.EditorSelectedLineBgColor, 0x332211u);
  EXPECT_FALSE(form.model.isSet(OptionWord::Flags4, kFlags4HighlightCurrentLine));
  EXPECT_FALSE(form.checkBoxes.at("HighlightCurrentLineCheckBox")->isChecked());

  // Yes ticks the box, which sets its bit.
  iface().Flags4 &= ~kFlags4HighlightFocusLine;
  form.FormShow();
  // With 6 the box is ticked and its bit set, though the colour dialog was rejected.
  dialogs().answer(6);
  dialogs().answerModal([](QDialog &) { return int(QDialog::Rejected); });
  form.FocusColorBtnClick();
  EXPECT_TRUE(form.model.isSet(OptionWord::Flags4, kFlags4HighlightFocusLine));
}

TEST(PreviewLineColors, LettersOnlyRuleChoosesTheKind)
{
  struct Row {
    const char16_t *line;
    bool matched;
    int background, text;
  } rows[] = {
    {u" error line", true, 0x000080, 0xFFFFFF},
    {u" Warning-Line", false, 0, 0},            // no " line" in it
    {u" warning line", true, 0x00FFFF, 0x000000},
    {u" mess_age line", true, 0x800000, 0xFFFFFF},  // letters only: "messageline"
    {u" ERROR LINE", false, 0, 0},              // " line" is matched as written
    {u"<!-- error and line", false, 0, 0},
    {u" error warning line", true, 0x00FFFF, 0x000000},  // "errorwarningline" holds only warningline
  };
  // Only letters of the line count; " line" must appear as written. " error warning line" gives
  // "errorwarningline", where "errorline" never occurs.
  for (const Row &row : rows) {
    int background = 0, text = 0;
    EXPECT_EQ(previewLineColors(row.line, background, text), row.matched)
        << QString::fromUtf16(row.line).toStdString();
    if (row.matched) {
      EXPECT_EQ(background, row.background);
      EXPECT_EQ(text, row.text);
    }
  }
}

TEST_F(EditorOptionsTest, FileTypeDialogWritesTheRecordOnlyOnOk)
{
  parserclass *html = FindFileType(prg->runState->fileTypes.get(), 1, 0, u"HTML");
  ASSERT_NE(html, nullptr);
  // Live spelling is set so the second form can show that box ticked.
  html->parserFlags = 0x7FFF0003 | kParserLiveSpelling;
  const uint32_t flags = html->parserFlags;
  {
    TEditParserForm form(nullptr);
    form.record = html;
    form.LoadFileType();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit Options for HTML Documents"));
    form.FileExtEdit->setText(QStringLiteral("x"));
    form.EnableParserCheckBox->setChecked(false);
    // Cancel leaves the record's flags and extensions as they were.
    form.CancelBtn->click();
    EXPECT_EQ(html->parserFlags, flags);
    EXPECT_NE(html->extensions.view(), u"x");
  }
  {
    TEditParserForm form(nullptr);
    form.record = html;
    form.LoadFileType();
    EXPECT_TRUE(form.LiveSpellCheckBox->isChecked());
    form.FileExtEdit->setText(QString());
    form.DelimitersEdit->setText(QStringLiteral(" ;,"));
    form.EnableParserCheckBox->setChecked(false);
    // OK writes the empty extensions and new delimiters. Unticking the parser clears only
    // kParserHighlighting from the flags.
    form.OKBtn->click();
  }
  EXPECT_TRUE(html->extensions.isEmpty());
  EXPECT_EQ(html->delimiters.view(), u" ;,");
  EXPECT_EQ(html->parserFlags, flags & ~kParserHighlighting);
}

TEST_F(EditorOptionsTest, EditedFileTypeRowSurvivesCancelOfTheOptionsDialog)
{
  TEditorOptionsForm form(nullptr, nullptr);
  parserclass *html = FindFileType(prg->runState->fileTypes.get(), 1, 0, u"HTML");
  run(form, [&](TEditorOptionsForm &f) {
    selectTreeNode(f.EditorOptionsTreeView, u"File Types");
    const auto rows = f.FileTypesListView->findItems(QStringLiteral("HTML"), Qt::MatchExactly, 0);
    ASSERT_EQ(rows.size(), 1);
    f.FileTypesListView->setCurrentItem(rows[0]);
    dialogs().answerModal([](QDialog &d) {
      auto &p = static_cast<TEditParserForm &>(d);
      p.FileExtEdit->setText(p.FileExtEdit->text() + QStringLiteral(",tpl"));
      p.OKBtn->click();
      return d.result();
    });
    // The file-type dialog writes the record at its own OK. Row column 2 shows the new extensions,
    // and cancelling the options dialog afterwards keeps them.
    f.EditRowBtn->click();
    EXPECT_TRUE(rows[0]->text(2).endsWith(QStringLiteral(",tpl")));
    cancel(f);
  });
  EXPECT_TRUE(html->extensions.view().ends_with(u",tpl"));
}

TEST_F(EditorOptionsTest, EditRowWithoutASelectionAsksForOne)
{
  TEditorOptionsForm form(nullptr, nullptr);
  form.FormShow();
  selectTreeNode(form.EditorOptionsTreeView, u"File Types");
  form.FileTypesListView->clearSelection();
  form.FileTypesListView->setCurrentItem(nullptr);
  // With no current row, the button shows a box asking for a selection instead of opening the
  // file-type dialog.
  form.EditRowBtnClick();
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Select Row");
}

TEST_F(EditorOptionsTest, AWidenedFileTypeDialogOpensAsWideForTheRestOfTheRun)
{
  // The width is static and lasts for the run, so it is reset before and after the test to keep
  // others unaffected.
  TEditParserForm::rememberedWidth = 0;
  {
    TEditParserForm form(nullptr);
    form.show();
    form.resize(700, form.height());
    EXPECT_GE(form.height(), 173);
    // Widening leaves the height between 173 and 175.
    EXPECT_LE(form.height(), 175);
  }
  TEditParserForm next(nullptr);
  // The next form opens at the 700 the closed one was widened to.
  EXPECT_EQ(next.width(), 700);
  TEditParserForm::rememberedWidth = 0;
}

} // namespace
