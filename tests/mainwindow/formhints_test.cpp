// The hints start-up gives: every named item of the Tags menu has one, the buttons and popup
// items show the hint of their menu item.
#include "formworld.h"

#include "mainwindow/form/vlmqeform.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

using FormHints = FormWorld;

// Builds a real form and checks its status tips once start-up has run.
TEST_F(FormHints, TagsItemsHaveHintsAndButtonsCopyTheirMenuItems)
{
  TVLMQEForm form;
  // Hints are only checked after this first idle call, which finishes start-up.
  form.ApplicationEvents1Idle();  // finishes start-up

  // The Tags menu items plus the tag-inserter options and the two Validate buttons.
  const char* const tagsItems[] = {
    "TagsStartTag", "TagsEndTag", "TagsBold", "TagsItalic", "TagsUnderline", "TagsA", "TagsBlockquote",
    "TagsBreak", "TagsBreakAndNewline", "TagsCenter", "TagsComment", "TagsHorizontalRule", "TagsParagraph",
    "TagsFormsFORM", "TagsFormsINPUT", "TagsFormsOPTION", "TagsFormsSELECT", "TagsFormsTEXTAREA",
    "TagsFramesFRAMESET", "TagsFramesFRAME", "TagsFramesIFRAME", "TagsFramesNOFRAMES", "TagsHeadingsH1",
    "TagsHeadingsH2", "TagsHeadingsH3", "TagsHeadingsH4", "TagsHeadingsH5", "TagsHeadingsH6", "TagsListsOL",
    "TagsListsUL", "TagsListsLI", "TagsListsDD", "TagsListsDT", "TagsListsMENU", "TagsMediaAPPLET",
    "TagsMediaBGSOUND", "TagsMediaEMBED", "TagsMediaIMG", "TagsMediaOBJECT", "TagsMetaAuthor",
    "TagsMetaCopyright", "TagsMetaCSS1", "TagsMetaCSS2", "TagsMetaDescription", "TagsMetaKeywords",
    "TagsMetaRSACiRating", "TagsTablesTABLE", "TagsTablesTR", "TagsTablesTH", "TagsTablesTD",
    "TagsTablesCAPTION", "TagsTablesTHEAD", "TagsTablesTBODY", "TagsTablesTFOOT", "TagsTextACRONYM",
    "TagsTextBIG", "TagsTextBLINK", "TagsTextCITE", "TagsTextCODE", "TagsTextDEL", "TagsTextDFN", "TagsTextEM",
    "TagsTextINS", "TagsTextKBD", "TagsTextQ", "TagsTextS", "TagsTextSAMP", "TagsTextSMALL", "TagsTextSTRIKE",
    "TagsTextSTRONG", "TagsTextSUB", "TagsTextTT", "TagsTextVAR", "TagsTextSUP", "TagsTextFONT",
    "OptionsTagInserterEdit", "OptionsTagInserterReload", "ValidateBigBtn", "ValidateBtn",
  };
  for (const char* name : tagsItems) {
    const QAction* item = form.action(name);
    ASSERT_NE(item, nullptr) << name;
    // Each listed action exists and has some hint; two are then checked for exact text.
    EXPECT_FALSE(item->statusTip().isEmpty()) << name;
  }
  EXPECT_EQ(form.action("TagsBreakAndNewline")->statusTip(),
            QStringLiteral("Forcibly break (end) the current line of text."));
  EXPECT_EQ(form.action("TagsListsMENU")->statusTip(),
            QStringLiteral("Deprecated in HTML 4.01. Consider using a \"ul\" list instead."))
      << "the hint shows quotation marks, not their entity";

  // Each pair is a button or popup item and the menu item whose hint it should copy.
  const char* const copies[][2] = {
    {"FileSaveBtn", "FileSave"},         {"FileReloadAllBtn", "FileReloadAll"}, {"EditPasteBtn", "EditPaste"},
    {"EditorPopupClose", "FileClose"},   {"FileCloseSmallBtn", "FileClose"},    {"TidyBtn", "ToolsTidy"},
    {"LineHighlightButton", "ViewLineHighlighting"}, {"LastTabBtn", "ViewLastDocument"},
  };
  for (const auto& pair : copies) {
    const QAction* button = form.action(pair[0]);
    const QAction* item = form.action(pair[1]);
    ASSERT_TRUE(button && item) << pair[0];
    // The menu item's hint must be non-empty, so two empty hints cannot pass the comparison below.
    EXPECT_FALSE(item->statusTip().isEmpty()) << pair[1];
    EXPECT_EQ(button->statusTip(), item->statusTip()) << pair[0];
  }
}

} // namespace
