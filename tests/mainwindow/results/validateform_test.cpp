// Validating from the main form with the real engine: the status-line counts, the results list
// rows, the first error or warning selected with the caret on its line, re-validation, a failed
// run keeping the earlier results, blank documents and Validate All with its summary.
#include "validationworld.h"

#include "app/core/prgclass.h"
#include "app/settings/interfaceclass.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/results/resultspane.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/messages/messageengine.h"
#include "validation/messages/messagemarkers.h"
#include "validation/messages/messagetext.h"

#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

namespace api = vlm::engineapi;
using ValidateForm = ValidationWorld;

// The rows the fixture yields in default order, with lines as text. The last entry is the only
// comment; it is used alone for a clean document and left out via end() - 1 when old rows are
// searched.
const std::vector<ShownRow> kFixtureRows = {
  {u"Warning", u"5", u"<p> proprietary attribute \"colour\""},
  {u"Warning", u"6", u"missing </b> before </p>"},
  {u"Warning", u"7", u"inserting implicit <b>"},
  {u"Warning", u"7", u"<blink> is not approved by W3C"},
  {u"Error", u"8", u"<zz> is not recognized!"},
  {u"Warning", u"8", u"discarding unexpected <zz>"},
  {u"Warning", u"8", u"discarding unexpected </zz>"},
  {u"Comment", u"", u"Document content looks like HTML5"},
};

// failingRun ignores its arguments and returns failingAnswer. The value is global so each loop
// pass can set it before the run.
int failingAnswer = -1;
int32_t failingRun(intptr_t, int32_t, int32_t, int32_t) { return failingAnswer; }

TEST_F(ValidateForm, F6ListsTheMessagesCountsThemAndGoesToTheFirstErrorOrWarning)
{
  makeForm();
  openFixture("unclosed_and_unknown.html");
  run("ToolsValidate");
  // The counts match kFixtureRows: one Error, six Warnings, one Comment and no plain messages.
  EXPECT_EQ(form->StatusCaption(), u"1 error, 6 warnings, 0 messages, 1 comment.");
  EXPECT_EQ(rows(), kFixtureRows);
  EXPECT_TRUE(form->MessagesPanel->isHidden());
  EXPECT_FALSE(form->ResultsListView->isHidden());
  ResultsPane &pane = *ResultsPane::of(*form);
  EXPECT_EQ(pane.selectedIndex(), 0);
  EXPECT_EQ(caretLine(), 5);
  EXPECT_EQ(pane.messageViewDocument().lineText(0), u"<p> proprietary attribute \"colour\"");
  // The error's line is coloured as an error line, the warnings' lines as warning lines.
  vlm::EditDocument *edit = currentDocument()->editDocument;
  EXPECT_EQ(GetLineHighlight(edit, 7), kHighlightError);
  EXPECT_EQ(GetLineHighlight(edit, 4), kHighlightWarning);
  EXPECT_EQ(GetLineHighlight(edit, 0), kHighlightNone);
  EXPECT_EQ(dialogs().shown().size(), 0u);
}

TEST_F(ValidateForm, TheFirstErrorOrWarningIsSelectedEvenBelowAComment)
{
  makeForm();
  openFixture("unclosed_and_unknown.html");
  // The sort is set on the document before validating, so the first list already starts with the
  // comment.
  currentDocument()->resultsSortState = kSortOn | kSortByType;  // descending: the comment first
  run("ToolsValidate");
  ASSERT_EQ(rows().front().type, u"Comment");
  // The comment is skipped, and the first warning at index 1 is selected.
  EXPECT_EQ(ResultsPane::of(*form)->selectedIndex(), 1);
  EXPECT_EQ(rows()[1].type, u"Warning");
  // The caret line is parsed from that row's Line text.
  EXPECT_EQ(caretLine(), std::stoi(QString::fromStdU16String(rows()[1].line).toStdString()));
}

TEST_F(ValidateForm, ADocumentWithOnlyCommentsSelectsTheFirstMessage)
{
  makeForm();
  openFixture("unclosed_and_unknown.html");
  // Three clean lines leave the engine with only the HTML5 comment.
  currentDocument()->editDocument->setLines(
      {u"<!DOCTYPE html>", u"<html><head><title>t</title></head>", u"<body><p>fine</p></body></html>"});
  run("ToolsValidate");
  EXPECT_EQ(form->StatusCaption(), u"0 errors, 0 warnings, 0 messages, 1 comment.");
  EXPECT_EQ(rows(), (std::vector<ShownRow>{kFixtureRows.back()}));
  // With no error or warning to pick, the selection falls back to the first row.
  EXPECT_EQ(ResultsPane::of(*form)->selectedIndex(), 0);
}

TEST_F(ValidateForm, ReValidationReplacesTheOldResults)
{
  makeForm();
  openFixture("unclosed_and_unknown.html");
  run("ToolsValidate");
  ASSERT_EQ(rows().size(), kFixtureRows.size());
  // Only the unknown element is left.
  vlm::EditDocument *edit = currentDocument()->editDocument;
  edit->setLines({u"<!DOCTYPE html>", u"<html><head><title>t</title></head>", u"<body><zz>y</zz></body></html>"});
  run("ToolsValidate");
  const std::vector<ShownRow> shown = rows();
  ASSERT_FALSE(shown.empty());
  for (const ShownRow &row : shown) {
    EXPECT_TRUE(row.line == u"3" || row.line.empty()) << "an old row survived: line " << row.line.size();
    EXPECT_EQ(std::find(kFixtureRows.begin(), kFixtureRows.end() - 1, row), kFixtureRows.end() - 1);
  }
  EXPECT_EQ(shown.front(), (ShownRow{u"Error", u"3", u"<zz> is not recognized!"}));
  EXPECT_EQ(caretLine(), 3);
  EXPECT_EQ(GetLineHighlight(edit, 7), kHighlightNone) << "old highlights are gone";
}

TEST_F(ValidateForm, AFailedRunKeepsTheEarlierResultsAndSaysSo)
{
  makeForm();
  openFixture("unclosed_and_unknown.html");
  run("ToolsValidate");
  fileinfoclass *document = currentDocument();
  const int kept = document->resultHandle;
  // A copy of the real entry points with only VLMRunJob replaced; it is installed here, and the
  // real table is put back after the loop.
  api::EntryPoints failing = engine();
  failing.VLMRunJob = failingRun;
  const api::EntryPoints *real = MessageEngine();
  SetMessageEngine(&failing);
  for (const int answer : {-1, -10, -20}) {
    failingAnswer = answer;
    const size_t shown = dialogs().shown().size();
    run("ToolsValidate");
    // A refused run has the engine call's report; -10 and -20 are told as a failed validation only.
    ASSERT_EQ(dialogs().shown().size(), shown + (answer == -1 ? 1 : 0)) << answer;
    if (answer == -1) {
      EXPECT_EQ(dialogs().last().content, u"VLMRunJob() failed.");
    }
    EXPECT_EQ(form->StatusCaption(), u"Validation failed.") << answer;
    EXPECT_EQ(form->MessagesPanel->text(), QStringLiteral("A problem occurred.")) << answer;
    EXPECT_EQ(document->resultHandle, kept) << answer;
    EXPECT_EQ(rows(), kFixtureRows) << answer;
  }
  SetMessageEngine(real);
}

TEST_F(ValidateForm, F6OnTheOnlyDocumentWhenBlankOffersToOpenOne)
{
  makeForm();
  // The dialog's reply is preset before the blank document is validated.
  dialogs().answer(7);
  run("ToolsValidate");
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().instruction, u"Open a document now?");
  EXPECT_EQ(dialogs().last().content,
            u"The current document is empty and cannot be validated. Would you like to open a document to validate now?");
  // Nothing was validated, so the blank document keeps no result handle.
  EXPECT_EQ(currentDocument()->resultHandle, -1);
}

TEST_F(ValidateForm, F6OnABlankDocumentAmongOthersOnlyInforms)
{
  makeForm();
  openFixture("unclosed_and_unknown.html");
  // FileNew makes a blank second document current, and it gets the informing wording instead of
  // the offer.
  run("FileNew");
  run("ToolsValidate");
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().instruction, u"The current document is empty and cannot be validated.");
  EXPECT_EQ(dialogs().last().content,
            u"Please select a different document, open a document, or create a new document and try again.");
}

class ValidateAllForm : public ValidationWorld {
protected:
  // Turns on the summary option and opens the HTML fixture, then notes.txt, so notes.txt is
  // current.
  void openTwo()
  {
    makeForm();
    prg->interfaceSettings->Flags4 |= kValidateAllSummary;
    openFixture("unclosed_and_unknown.html");
    openFixture("notes.txt");
  }
};

TEST_F(ValidateAllForm, SummaryCountsTheDocumentsThatCouldBeValidated)
{
  openTwo();
  dialogs().answer(1, false);
  // The summary's counts come only from the HTML fixture; notes.txt is counted as a document that
  // can't be validated.
  run("ToolsValidateAll");
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().instruction, u"The 'validate all' results are...");
  EXPECT_EQ(dialogs().last().content, u"1 document validated\n1 document can't be validated\n1 document with errors\n"
                                      u"1 document with warnings\n1 total error\n6 total warnings");
  EXPECT_EQ(prg->interfaceSettings->Flags4 & kValidateAllSummary, 0u) << "the box was cleared";
  // "notes.txt" is 9 characters long, so the path's last 9 are compared.
  EXPECT_EQ(currentDocument()->path.toU16String().substr(currentDocument()->path.toU16String().size() - 9),
            u"notes.txt")
      << "the document current at the start is current again";
}

TEST_F(ValidateAllForm, AFailedRunCountsAsNotValidatedNotWithItsEarlierCounts)
{
  openTwo();
  // The HTML fixture is made current and validated for real, so it has earlier counts that must
  // not leak into the summary.
  run("ViewPreviousDocument");
  run("ToolsValidate");
  ASSERT_EQ(rows().size(), kFixtureRows.size());
  api::EntryPoints failing = engine();
  failing.VLMRunJob = failingRun;
  failingAnswer = -10;
  const api::EntryPoints *real = MessageEngine();
  SetMessageEngine(&failing);
  // Every run now returns -10, so both documents count as not validated, and the HTML fixture's
  // earlier 1 error and 6 warnings are not added.
  run("ToolsValidateAll");
  SetMessageEngine(real);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().content, u"0 documents validated\n2 documents can't be validated\n0 documents with errors\n"
                                      u"0 documents with warnings\n0 total errors\n0 total warnings");
  EXPECT_NE(prg->interfaceSettings->Flags4 & kValidateAllSummary, 0u) << "the box stays ticked";
}

} // namespace
