// Both panes list every document and keep their own current tab; selection guards and results;
// navigation; tab deletion.
#include "mainwindow/panes/panetestsupport.h"

#include "app/dialogs/scripteddialogs.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include "foundation/exception.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace panetest;

namespace {

// Three documents are opened in order, and b is opened modified. Each pane lists them in opening
// order, and the modified one carries two asterisks after its name in both bars.
TEST(Panes, BothPanesListEveryDocumentAndKeepTheirOwnCurrentTab)
{
  TestForm form;
  fileinfoclass *a = form.open(u"/w/a.html");
  fileinfoclass *b = form.open(u"/w/b.css", true);
  fileinfoclass *c = form.open(u"/w/c.js");
  const std::vector<std::u16string> expected{u"a.html", u"b.css**", u"c.js"};
  EXPECT_EQ(form.captions(form.tabs1), expected);
  EXPECT_EQ(form.captions(form.tabs2), expected);
  // The tool tip holds the full path, while the tab text shows only the file name.
  EXPECT_EQ(form.tabs1->tabToolTip(1).toStdU16String(), u"/w/b.css");
  // The modified image on the modified document's tab only.
  for (QTabBar *bar : {form.tabs1, form.tabs2}) {
    EXPECT_TRUE(bar->tabIcon(0).isNull());
    EXPECT_FALSE(bar->tabIcon(1).isNull());
  }

  // The current pane (view 1) selected each new document; pane 2 kept its first tab.
  EXPECT_EQ(form.tabs.GetCurrentDocument(), c);
  // open() selects each new document in tabs1 because view1 is the current view. The last one
  // opened, c at index 2, is therefore current there.
  EXPECT_EQ(form.tabs1->currentIndex(), 2);
  EXPECT_EQ(form.view1->document(), c->editDocument);
  // Pane 2 was never asked to select anything, so it still shows a, its first document.
  EXPECT_EQ(form.tabs2->currentIndex(), 0);
  EXPECT_EQ(form.view2->document(), a->editDocument);

  // Selecting the document a pane already shows returns 0 and leaves both that bar and its view as
  // they were.
  EXPECT_EQ(form.tabs.selectTab(form.tabs2, a, nullptr, 0), 0);
  EXPECT_EQ(form.tabs2->currentIndex(), 0);
  EXPECT_EQ(form.view2->document(), a->editDocument);
  // Selecting b in pane 2 changes only that pane. View 1 keeps c, so each pane's current tab moves
  // independently of the other.
  EXPECT_EQ(form.tabs.selectTab(form.tabs2, b, nullptr, 0), 0);
  EXPECT_EQ(form.view2->document(), b->editDocument);
  EXPECT_EQ(form.tabs1->currentIndex(), 2);
  EXPECT_EQ(form.view1->document(), c->editDocument);

  // Switching the current pane changes the current document.
  form.current = form.view2;
  // GetCurrentDocument follows the current edit view, so with view2 current it answers b rather
  // than c.
  EXPECT_EQ(form.tabs.GetCurrentDocument(), b);

  // A document's changed state shows on its tab in both panes.
  b->SetSaved(true);
  // Both bars list the same document record, so one SetSaved call drops the asterisks and the icon
  // in both.
  EXPECT_EQ(form.tabs1->tabText(1).toStdU16String(), u"b.css");
  EXPECT_EQ(form.tabs2->tabText(1).toStdU16String(), u"b.css");
  EXPECT_TRUE(form.tabs1->tabIcon(1).isNull());
  EXPECT_TRUE(form.tabs2->tabIcon(1).isNull());
}

TEST(Panes, TabClickSelectsInItsOwnPane)
{
  TestForm form;
  fileinfoclass *a = form.open(u"/w/a.html");
  form.open(u"/w/b.html");
  // setCurrentIndex fires the bar's change signal just as a click would. Moving to 1 first makes
  // the move back to 0 a real change that DocumentTabs reacts to.
  form.tabs2->setCurrentIndex(1); // as a click does
  form.tabs2->setCurrentIndex(0);
  EXPECT_EQ(form.view2->document(), a->editDocument);
  // The click in pane 2 leaves pane 1 on b, the document it selected last.
  EXPECT_EQ(form.tabs1->currentIndex(), 1);

  // While selection is disabled a click only moves the tab bar; the view keeps its document.
  form.selectionEnabled = 0;
  form.tabs2->setCurrentIndex(1);
  EXPECT_EQ(form.view2->document(), a->editDocument);
}

TEST(Panes, SelectionGuards)
{
  TestForm form;
  fileinfoclass *a = form.open(u"/w/a.html");
  fileinfoclass *b = form.open(u"/w/b.html");

  // Already current with flag 2: only the editor page; no caption, results or status work.
  const int captions = form.captionUpdates, results = form.resultsRefreshes;
  // b is already current in tabs1. With flag 2, selectTab returns 2, and the caption and results
  // counters stay at their earlier values.
  EXPECT_EQ(form.tabs.selectTab(form.tabs1, b, nullptr, 2), 2);
  EXPECT_EQ(form.captionUpdates, captions);
  EXPECT_EQ(form.resultsRefreshes, results);

  // A selection started while another runs is refused unless it insists.
  std::vector<int> nested;
  // The hook runs inside the disk check of the outer selection, so both inner calls start while
  // that selection is still running.
  form.duringDiskCheck = [&] {
    nested.push_back(form.tabs.selectTab(form.tabs2, a, nullptr, 0));
    nested.push_back(form.tabs.selectTab(form.tabs2, a, nullptr, 0x8000));
  };
  EXPECT_EQ(form.tabs.selectTab(form.tabs1, a, nullptr, 0), 0);
  // The plain nested call is refused with 5. The call carrying 0x8000 goes through and returns 0.
  EXPECT_EQ(nested, (std::vector<int>{5, 0}));
  // A depth of 0 afterwards shows that the outer and inner selections left the depth count
  // balanced.
  EXPECT_EQ(DocumentTabs::selectionDepth(), 0);

  form.selectionEnabled = 0;
  // With selection disabled, both selectTab and selectTabWithIndex return 6 without selecting
  // anything.
  EXPECT_EQ(form.tabs.selectTab(form.tabs1, b, nullptr, 0), 6);
  EXPECT_EQ(form.tabs.selectTabWithIndex(form.tabs1, 1, nullptr, 0), 6);
  form.selectionEnabled = 1;

  form.isClosing = true;
  // While the form reports it is closing, selectTab returns 3.
  EXPECT_EQ(form.tabs.selectTab(form.tabs1, b, nullptr, 0), 3);
  form.isClosing = false;

  ScriptedDialogs dialogs;
  // A null document makes selectTab return -2 and show one error box. The test reads that box back
  // from ScriptedDialogs and checks that its content names the null pointer.
  EXPECT_EQ(form.tabs.selectTab(form.tabs1, nullptr, nullptr, 0), -2);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_NE(dialogs.last().content.find(u"ficptr is NULL"), std::u16string::npos);
}

TEST(Panes, TheSelectedDocumentIsCheckedOnDisk)
{
  TestForm form;
  fileinfoclass *a = form.open(u"/w/a.html");
  fileinfoclass *b = form.open(u"/w/b.html");
  // changedOnDisk makes the form's disk check answer 1 for a only. The earlier checks made while
  // opening are cleared, so only this selection's checks are counted.
  form.changedOnDisk = a;
  form.diskChecked.clear();
  int inOut = 0;
  // Flag 1 runs the disk check on the selected document, and selectTab returns its answer: 1 for
  // a, 0 for b.
  EXPECT_EQ(form.tabs.selectTab(form.tabs1, a, &inOut, 1), 1);
  EXPECT_EQ(form.diskChecked, std::vector<fileinfoclass *>{a});
  form.diskChecked.clear();
  EXPECT_EQ(form.tabs.selectTab(form.tabs1, b, nullptr, 1), 0);
  EXPECT_EQ(form.diskChecked, std::vector<fileinfoclass *>{b});
}

TEST(Panes, NextAndPreviousWrapAround)
{
  TestForm form;
  form.open(u"/w/a.html");
  form.open(u"/w/b.html");
  form.open(u"/w/c.html");
  // c was opened last, so tabs1 starts on index 2.
  ASSERT_EQ(form.tabs1->currentIndex(), 2);
  // Next from the last tab wraps to 0. Previous from 0 wraps back to 2, and a second Previous goes
  // to 1.
  form.tabs.ViewNextDocumentClick();
  EXPECT_EQ(form.tabs1->currentIndex(), 0);
  form.tabs.ViewPreviousDocumentClick();
  EXPECT_EQ(form.tabs1->currentIndex(), 2);
  form.tabs.ViewPreviousDocumentClick();
  EXPECT_EQ(form.tabs1->currentIndex(), 1);
  // Navigation moves the view along with the bar.
  EXPECT_EQ(form.view1->document(), form.docOfTab(form.tabs1, 1)->editDocument);

  // On the first tab the First button is disabled and Last is enabled; on the last tab it is the
  // reverse, as recorded by setFirstLastButtons.
  form.tabs.FirstTabBtnClick();
  EXPECT_EQ(form.tabs1->currentIndex(), 0);
  EXPECT_FALSE(form.firstEnabled);
  EXPECT_TRUE(form.lastEnabled);
  form.tabs.LastTabBtnClick();
  EXPECT_EQ(form.tabs1->currentIndex(), 2);
  EXPECT_TRUE(form.firstEnabled);
  EXPECT_FALSE(form.lastEnabled);
}

TEST(Panes, FirstDocumentStaysDisabledWithOnlyHiddenTabsBefore)
{
  TestForm form;
  fileinfoclass *a = form.open(u"/w/a.html");
  fileinfoclass *b = form.open(u"/w/b.html");
  form.open(u"/w/c.html");
  // Flag 0x4000 hides a document's tab and keeps the view's document.
  form.tabs.selectTab(form.tabs1, a, nullptr, 0x4000);
  EXPECT_FALSE(form.tabs1->isTabVisible(0));
  form.tabs.selectTab(form.tabs1, b, nullptr, 0);
  // FirstTabIndex skips the hidden tab 0, so the first visible tab is 1. With b selected there,
  // First stays disabled.
  EXPECT_EQ(DocumentTabs::FirstTabIndex(form.tabs1), 1);
  EXPECT_FALSE(form.firstEnabled);
}

TEST(Panes, DeletingTabsSelectsTheRightNeighbour)
{
  TestForm form;
  fileinfoclass *a = form.open(u"/w/a.html");
  fileinfoclass *b = form.open(u"/w/b.html");
  fileinfoclass *c = form.open(u"/w/c.html");
  fileinfoclass *d = form.open(u"/w/d.html");

  // The current tab is the last one: the new last tab becomes current.
  tabinfoclass::DeleteTab(&form.paneList, d, &form.documentList, 1, form.tabs);
  // DeleteTab removes the document from the document list as well as from the panes, so the count
  // drops from 4 to 3.
  EXPECT_EQ(form.documentList.getCount(), 3u);
  EXPECT_EQ(form.tabs.GetCurrentDocument(), c);
  EXPECT_EQ(form.view1->document(), c->editDocument);

  // A tab left of the current one goes: the same document stays current.
  tabinfoclass::DeleteTab(&form.paneList, a, &form.documentList, 1, form.tabs);
  EXPECT_EQ(form.tabs.GetCurrentDocument(), c);
  // Pane 2 has lost a as well, and b has moved to index 0 of the document list.
  EXPECT_EQ(form.captions(form.tabs2), (std::vector<std::u16string>{u"b.html", u"c.html"}));
  EXPECT_EQ(form.documentList.findPointer(b), 0);

  // A null argument is an internal fault.
  EXPECT_THROW(tabinfoclass::DeleteTab(&form.paneList, nullptr, &form.documentList, 1, form.tabs), Exception);
  // After the throw, selectionEnabled is 1, so the failed delete leaves tab selection enabled.
  EXPECT_EQ(form.selectionEnabled, 1);
}

TEST(Panes, UpdateForFileInfoChangePutsTheNewRecordInPlace)
{
  TestForm form;
  fileinfoclass *a = form.open(u"/w/a.html");
  form.open(u"/w/b.html");
  // The replacement record is made for the same document list but is not added to it.
  // UpdateForFileInfoChange is what puts it in a's place.
  auto *replacement = new fileinfoclass(&form.documentList);
  replacement->path.setString(u"/w/a2.html");
  replacement->localFile = 1;
  // With flags 1 | 4 the call returns 0. The replacement then takes a's slot in the document list,
  // in both tab bars and in view 1.
  EXPECT_EQ(tabinfoclass::UpdateForFileInfoChange(&form.paneList, replacement, a, &form.documentList, 1 | 4, form.tabs),
            0);
  EXPECT_EQ(form.documentList.getPointer(0), replacement);
  EXPECT_EQ(form.docOfTab(form.tabs1, 0), replacement);
  EXPECT_EQ(form.docOfTab(form.tabs2, 0), replacement);
  EXPECT_EQ(form.tabs2->tabText(0).toStdU16String(), u"a2.html");
  EXPECT_EQ(form.view1->document(), replacement->editDocument);
  delete a; // kept aside by the caller as a version

  // A record that is neither in the list nor shown in any pane, passed as both the new and the old
  // record, makes the call throw.
  fileinfoclass stranger(nullptr);
  EXPECT_THROW(tabinfoclass::UpdateForFileInfoChange(&form.paneList, &stranger, &stranger, &form.documentList, 1,
                                                     form.tabs),
               Exception);
}

TEST(Panes, EmptyPanesGetABlankDocument)
{
  TestForm form;
  // With no documents, UpdateTabControls returns 0 and gives each pane one tab. Both tabs show the
  // same blank document, flagged kDocAutoBlank and captioned [Untitled].
  EXPECT_EQ(form.tabs.UpdateTabControls(), 0);
  ASSERT_EQ(form.tabs1->count(), 1);
  ASSERT_EQ(form.tabs2->count(), 1);
  fileinfoclass *blank = form.docOfTab(form.tabs1, 0);
  EXPECT_EQ(form.docOfTab(form.tabs2, 0), blank);
  EXPECT_TRUE(blank->stateFlags & kDocAutoBlank);
  EXPECT_EQ(form.tabs1->tabText(0).toStdU16String(), u"[Untitled]");

  // With the pane list emptied there is nothing to update: UpdateTabControls returns -1 and shows
  // exactly one error box.
  form.paneList.deleteAll();
  ScriptedDialogs dialogs;
  EXPECT_EQ(form.tabs.UpdateTabControls(), -1);
  EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST(Panes, ResultsPaneRefresh)
{
  TestForm form;
  fileinfoclass *a = form.open(u"/w/a.html");
  const int before = form.resultsRefreshes;
  // A null document still returns 0 and adds one call to refreshResults.
  EXPECT_EQ(form.tabs.RefreshResultsPane(nullptr, 0), 0);
  EXPECT_EQ(form.resultsRefreshes, before + 1);
  form.isClosing = true;
  // While the form is closing, RefreshResultsPane returns 3.
  EXPECT_EQ(form.tabs.RefreshResultsPane(a, 0), 3);
  form.isClosing = false;
}

// StatusForm records each status bar update as a tuple of its flags, unmodified and read-only
// values, so the tests can check both how many updates came and what each said.
class StatusForm : public TestForm {
public:
  std::vector<std::tuple<unsigned, bool, bool>> bars;  // updateStatusBar calls
  void updateStatusBar(unsigned flags, bool unmodified, bool readOnly) override
  {
    bars.emplace_back(flags, unmodified, readOnly);
  }
};

TEST(FileState, SavedAndChangedMarkTheDocumentAndTheStatusBarOfTheCurrentOne)
{
  StatusForm form;
  fileinfoclass *a = form.open(u"/w/a.html");
  fileinfoclass *b = form.open(u"/w/b.html");
  ASSERT_EQ(form.tabs.GetCurrentDocument(), b);
  form.bars.clear();

  // A null argument means the current document, b. Marking it changed puts the asterisks on its
  // tab and sends one status bar update: flags 0x4, not unmodified, not read-only.
  form.tabs.SetFileChanged(nullptr);  // the current document
  EXPECT_TRUE(b->editDocument->isModified());
  EXPECT_EQ(form.captions(form.tabs2)[1], u"b.html**");
  ASSERT_EQ(form.bars.size(), 1u);
  EXPECT_EQ(form.bars.back(), std::make_tuple(0x4u, false, false));
  form.tabs.SetFileChanged(b);  // already changed: nothing
  EXPECT_EQ(form.bars.size(), 1u);
  form.tabs.SetFileChanged(a);  // not the current document: no status bar
  EXPECT_TRUE(a->editDocument->isModified());
  EXPECT_EQ(form.bars.size(), 1u);
  // Saving b, the current document, sends another update, this time with unmodified set to true.
  form.tabs.SetFileSaved(b);
  EXPECT_FALSE(b->editDocument->isModified());
  EXPECT_EQ(form.bars.back(), std::make_tuple(0x4u, true, false));

  // A form with no documents gives SetFileSaved(nullptr) no current document to act on, so it
  // throws.
  TestForm empty;
  EXPECT_THROW(empty.tabs.SetFileSaved(nullptr), Exception);
}

} // namespace
