// Closing documents: the save question and each answer, Close All with Save All and with a
// Cancel in the middle, refilling emptied panes, and Close Complete.
#include "mainwindow/panes/panetestsupport.h"

#include "app/dialogs/scripteddialogs.h"
#include "support/cursorrecorder.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace panetest;

namespace {

// Button ids of the question in the order offered, for example {100, 101, 2} for Save, Don't Save
// and Cancel.
std::vector<int> buttonIds(const TaskDialogSpec &desc)
{
  return desc.buttonIds();
}

TEST(CloseDocument, UnmodifiedClosesAndSelectsTheNeighbour)
{
  TestForm form;
  fileinfoclass *a = form.open(u"/w/a.html");
  fileinfoclass *b = form.open(u"/w/b.html");
  form.open(u"/w/c.html");
  form.tabs.selectTab(form.tabs1, b, nullptr, 0);
  ScriptedDialogs dialogs;
  // Flag 0x1 allows a Cancel; 0 means closed, and an unmodified document is closed without any
  // question.
  EXPECT_EQ(form.tabs.CloseFileTab(form.tabs1, b, 1), 0);
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(form.statusTexts.back(), u"Closed \"b.html\".");
  EXPECT_EQ(form.captions(form.tabs1), (std::vector<std::u16string>{u"a.html", u"c.html"}));
  EXPECT_EQ(form.captions(form.tabs2), (std::vector<std::u16string>{u"a.html", u"c.html"}));
  // Closing the selected middle tab selects the one that moves into its index, c.html.
  EXPECT_EQ(form.tabs.GetCurrentDocument(), form.docOfTab(form.tabs1, 1));
  EXPECT_EQ(form.documentList.findPointer(a), 0);
  EXPECT_EQ(form.documentList.getCount(), 2u);
}

TEST(CloseDocument, ModifiedDocumentWithEachAnswer)
{
  // One closing per answer: the id given, the expected result (0 closed, 1 cancelled), whether a
  // save happened and whether the document remains.
  const struct {
    const char *name;
    int answer;
    int expected;
    bool saved;
    bool stillOpen;
  } cases[] = {
      {"Save", 100, 0, true, false},
      {"Don't Save", 101, 0, false, false},
      {"Cancel", 2, 1, false, true},
  };
  for (const auto &c : cases) {
    TestForm form;
    form.open(u"/w/other.html");
    // The second argument opens the document already modified, so closing it asks the save
    // question.
    fileinfoclass *doc = form.open(u"/w/page.html", true);
    ScriptedDialogs dialogs;
    dialogs.answer(c.answer);
    EXPECT_EQ(form.tabs.CloseFileTab(form.tabs1, doc, 0x1), c.expected) << c.name;
    ASSERT_EQ(dialogs.shown().size(), 1u) << c.name;
    const TaskDialogSpec &question = dialogs.last();
    EXPECT_EQ(question.title, u"Velmora: Save Changes?");
    EXPECT_EQ(question.instruction, u"Save changes to \"page.html\"?");
    EXPECT_EQ(question.footer, u"Changes will be lost if not saved.");
    EXPECT_EQ(buttonIds(question), (std::vector<int>{100, 101, 2}));
    // Empty means every scripted answer matched a button the question offered.
    EXPECT_TRUE(dialogs.wrongAnswers().empty());
    EXPECT_EQ(form.saved.size(), c.saved ? 1u : 0u) << c.name;
    EXPECT_EQ(form.documentList.findPointer(doc) >= 0, c.stillOpen) << c.name;
    // other.html keeps its tab, so one tab is left when page.html closes.
    EXPECT_EQ(form.tabs1->count(), c.stillOpen ? 2 : 1) << c.name;
  }
}

TEST(CloseDocument, NoCancelWithoutFlagAndFailedSave)
{
  TestForm form;
  fileinfoclass *doc = form.open(u"/w/page.html", true);
  ScriptedDialogs dialogs;
  dialogs.answer(100);
  form.saveResult = -6;
  // Without flag 0x1 no Cancel is offered; a save failing with -6 makes the close return -3 and
  // keeps the document.
  EXPECT_EQ(form.tabs.CloseFileTab(form.tabs1, doc, 0), -3);
  EXPECT_EQ(buttonIds(dialogs.last()), (std::vector<int>{100, 101}));
  EXPECT_GE(form.documentList.findPointer(doc), 0); // a failed save keeps the document open

  dialogs.answer(100);
  // A cancelled save dialog turns into a cancelled close, result 1.
  form.saveResult = 1; // the save dialog was cancelled
  EXPECT_EQ(form.tabs.CloseFileTab(form.tabs1, doc, 0), 1);
  EXPECT_GE(form.documentList.findPointer(doc), 0);

  // Ask only: answered, still open.
  dialogs.answer(101);
  // Flag 0x10000 only asks: Don't Save is answered, but nothing closes.
  EXPECT_EQ(form.tabs.CloseFileTab(form.tabs1, doc, 0x10000), 0);
  EXPECT_GE(form.documentList.findPointer(doc), 0);

  // Discard without asking. The blank document that refills the pane may take the closed one's
  // address, so the tabs tell what is open.
  const std::size_t shown = dialogs.shown().size();
  // Flag 0x2 discards the changes without a question.
  EXPECT_EQ(form.tabs.CloseFileTab(form.tabs1, doc, 0x2), 0);
  EXPECT_EQ(dialogs.shown().size(), shown);
  const std::vector<std::u16string> left = form.captions(form.tabs1);
  EXPECT_EQ(std::count(left.begin(), left.end(), u"page.html"), 0);
  EXPECT_EQ(form.documentList.getCount(), 1u);
}

TEST(CloseDocument, ChangedOnDiskIsToldInTheQuestion)
{
  TestForm form;
  fileinfoclass *doc = form.open(u"/w/page.html", true);
  // A document changed on disk adds a warning to the question, after a blank line in the
  // instruction and alone in the footer.
  form.changedOnDisk = doc;
  ScriptedDialogs dialogs;
  dialogs.answer(101);
  EXPECT_EQ(form.tabs.CloseFileTab(form.tabs1, doc, 0x1), 0);
  const std::u16string sentence =
      u"This file has also changed on disk. If you save, then the changes on disk will be lost.";
  EXPECT_EQ(dialogs.last().instruction, u"Save changes to \"page.html\"?\n\n" + sentence);
  EXPECT_EQ(dialogs.last().footer, sentence);
}

TEST(CloseDocument, ClosingTheLastDocumentLeavesABlankDocumentInEachPane)
{
  TestForm form;
  fileinfoclass *doc = form.open(u"/w/page.html");
  // With no tab control given, the document leaves both panes, and each pane is refilled with the
  // same unmodified blank document.
  EXPECT_EQ(form.tabs.CloseFileTab(nullptr, doc, 0x1), 0);
  ASSERT_EQ(form.tabs1->count(), 1);
  ASSERT_EQ(form.tabs2->count(), 1);
  fileinfoclass *blank = form.docOfTab(form.tabs1, 0);
  EXPECT_EQ(form.docOfTab(form.tabs2, 0), blank);
  EXPECT_TRUE(IsDocumentBlank(blank->editDocument));
  EXPECT_FALSE(blank->editDocument->isModified());
  EXPECT_EQ(form.view1->document(), blank->editDocument);
  EXPECT_EQ(form.view2->document(), blank->editDocument);
}

TEST(CloseAll, SaveAllSavesTheRestWithoutAsking)
{
  TestForm form;
  form.open(u"/w/a.html", true);
  form.open(u"/w/b.html", true);
  form.open(u"/w/c.html", true);
  ScriptedDialogs dialogs;
  // 102, Save All, answers the first question for every document: the other two are saved without
  // asking.
  dialogs.answer(102);
  EXPECT_EQ(form.tabs.CloseALLFiles(0), 0);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(buttonIds(dialogs.last()), (std::vector<int>{100, 101, 102, 2}));
  EXPECT_EQ(dialogs.last().instruction, u"Save changes to \"c.html\"?"); // the last tab goes first
  EXPECT_EQ(form.saved.size(), 3u);
  // Refilled with one blank document.
  EXPECT_EQ(form.documentList.getCount(), 1u);
  EXPECT_EQ(form.tabs1->count(), 1);
}

TEST(CloseAll, CancelInTheMiddleStopsAndKeepsTheRest)
{
  TestForm form;
  fileinfoclass *a = form.open(u"/w/a.html", true);
  fileinfoclass *b = form.open(u"/w/b.html", true);
  form.open(u"/w/c.html", true);
  ScriptedDialogs dialogs;
  // c.html is dropped unsaved, then Cancel at b.html stops the run with result 1, leaving a and b
  // open and still marked modified.
  dialogs.answer(101).answer(2);
  EXPECT_EQ(form.tabs.CloseALLFiles(0), 1);
  EXPECT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(form.documentList.getCount(), 2u);
  EXPECT_GE(form.documentList.findPointer(a), 0);
  EXPECT_GE(form.documentList.findPointer(b), 0);
  EXPECT_TRUE(form.saved.empty());
  EXPECT_EQ(form.captions(form.tabs2), (std::vector<std::u16string>{u"a.html**", u"b.html**"}));
}

TEST(CloseAll, OneModifiedDocumentOffersNoSaveAll)
{
  TestForm form;
  form.open(u"/w/a.html", true);
  ScriptedDialogs dialogs;
  dialogs.answer(101);
  CursorRecorder cursor;
  EXPECT_EQ(form.tabs.CloseALLFiles(0), 0);
  // The wait cursor is held while the documents close.
  EXPECT_TRUE(cursor.heldTheHourglass());
  // A single modified document is offered no Save All (102).
  EXPECT_EQ(buttonIds(dialogs.last()), (std::vector<int>{100, 101, 2}));

  // Discarding and no refill.
  form.open(u"/w/b.html", true);
  form.open(u"/w/c.html", true);
  // 0x2 discards without asking and 0x8 skips the refill, so both the list and the tabs end empty.
  EXPECT_EQ(form.tabs.CloseALLFiles(0x2 | 0x8), 0);
  EXPECT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(form.documentList.getCount(), 0u);
  EXPECT_EQ(form.tabs1->count(), 0);
}

// The only engine call overridden; SetResultsHandle then chooses which documents count as
// validated with or without errors.
class CountServices : public PaneDocumentServices {
public:
  using PaneDocumentServices::PaneDocumentServices;
  // Result handle 2 holds errors; every other handle none.
  int engineInteger(int handle, int code) override { return handle == 2 && code == 6000 ? 3 : 0; }
};

// clean.html (validated, no errors) closes; faulty.html (errors) and plain.html (never validated)
// stay open. Moving a tab shows that documents are matched by identity, not by position.
TEST(CloseComplete, ClosesValidatedDocumentsWithoutErrorsByIdentity)
{
  TestForm form;
  CountServices services(form.tabs);
  // The previous services are put back at the end, so later tests use them.
  DocumentServices *previous = installDocumentServices(&services);
  fileinfoclass *clean = form.open(u"/w/clean.html");
  fileinfoclass *faulty = form.open(u"/w/faulty.html");
  fileinfoclass *plain = form.open(u"/w/plain.html");
  clean->SetResultsHandle(1);
  faulty->SetResultsHandle(2);
  // The first pane's tab order no longer follows the list.
  form.tabs1->moveTab(0, 2);
  EXPECT_EQ(form.docOfTab(form.tabs1, 0), faulty);
  form.tabs.selectTab(form.tabs1, plain, nullptr, 0);

  form.tabs.FileCloseCompleteClick();
  EXPECT_LT(form.documentList.findPointer(clean), 0);
  EXPECT_GE(form.documentList.findPointer(faulty), 0);
  EXPECT_GE(form.documentList.findPointer(plain), 0);
  EXPECT_EQ(form.statusTexts.back(), u"1 document closed. 2 documents validated.");
  EXPECT_EQ(form.tabs.GetCurrentDocument(), plain);
  installDocumentServices(previous);
}

TEST(CloseComplete, ACancelSaysSoAfterTheClosedCount)
{
  TestForm form;
  CountServices services(form.tabs);
  DocumentServices *previous = installDocumentServices(&services);
  fileinfoclass *edited = form.open(u"/w/edited.html", true);
  fileinfoclass *clean = form.open(u"/w/clean.html");
  edited->SetResultsHandle(1);
  // Both are validated without errors; the unmodified clean.html closes first, then the modified
  // one asks to save, and Cancel ends the run after one close.
  clean->SetResultsHandle(3);
  ScriptedDialogs dialogs;
  dialogs.answer(2);  // Cancel at the save question of the edited one (the clean one went first)
  form.tabs.FileCloseCompleteClick();
  EXPECT_LT(form.documentList.findPointer(clean), 0);
  EXPECT_GE(form.documentList.findPointer(edited), 0);
  EXPECT_EQ(form.statusTexts.back(), u"1 document closed. Operation cancelled by user.");
  installDocumentServices(previous);
}

} // namespace
