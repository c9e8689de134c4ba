// Replace in All Open Documents over three documents (one without a match, one read-only) with a
// host that shows them in one view and a scripted dialog layer.
#include "app/dialogs/scripteddialogs.h"
#include "app/qttestapp.h"
#include "editing/search/replaceallopen.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/edit/searchdialog.h"
#include "validation/documents/fileinfoclass.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Answers fed to the scripted dialogs: kYes and kNo answer the continue question, and kOk
// dismisses the last document's results message.
constexpr int kYes = 6, kNo = 7, kOk = 1;

// The application exists before the host's view is made.
struct WithApplication {
  WithApplication() { ensureQtTestApp(); }
};

// WithApplication is the first base, so its constructor runs before ReplaceAllOpenHost and before
// members such as view are built, and building the view needs the application.
class FakeHost : private WithApplication, public ReplaceAllOpenHost {
public:
  // Four documents in tab order: a.html has two "div" matches, b.html has none, c.html has one but
  // is read-only, and d.html has one. No tab is shown until selectTabAt is called.
  FakeHost()
  {
    add(u"/site/a.html", u"div div", false);
    add(u"/site/b.html", u"nothing here", false);
    add(u"/site/c.html", u"one div", true);
    add(u"/site/d.html", u"div", false);
  }

  void add(const char16_t *path, const char16_t *text, bool readOnly)
  {
    auto doc = std::make_unique<fileinfoclass>(nullptr);
    doc->path.setString(path);
    doc->editDocument->setText(text);
    doc->editDocument->setReadOnly(readOnly);
    docs.push_back(std::move(doc));
  }
  std::u16string text(int i) { return docs[static_cast<size_t>(i)]->editDocument->text(); }

  int openDocumentCount() override { return static_cast<int>(docs.size()); }
  // Records every tab the run selects and shows it in the single view. An index past the last
  // document shows nothing and detaches the view.
  void selectTabAt(int index) override
  {
    selected.push_back(index);
    shown = index < static_cast<int>(docs.size()) ? index : -1;
    view.attachDocument(shown >= 0 ? docs[static_cast<size_t>(shown)]->editDocument : nullptr);
  }
  fileinfoclass *currentDocument() override { return shown >= 0 ? docs[static_cast<size_t>(shown)].get() : nullptr; }
  fileinfoclass *documentOfTab(int index) override { return docs[static_cast<size_t>(index)].get(); }
  vlm::EditView *currentView() override { return &view; }
  // Records which tab is shown when the dialog opens, then scripts the modal part. Escape returns
  // at once and leaves the dialog cancelled. Otherwise it searches for "div" with an empty
  // replacement and clicks Replace All or Find Next before returning. The result of
  // ExecuteSearchDialog goes back to the run as it is.
  int runReplaceDialog(vlm::SearchDialogOptions &options) override
  {
    dialogAt.push_back(shown);
    vlm::SearchDialogHooks hooks;
    hooks.runModal = [this](QDialog &d) {
      auto &dialog = static_cast<vlm::SearchReplaceDialog &>(d);
      if (press == Press::Escape)
        return 0;
      dialog.searchBox()->setEditText(QStringLiteral("div"));
      dialog.replaceBox()->setEditText(QString());  // replaced by nothing
      (press == Press::ReplaceAll ? dialog.replaceAllButton() : dialog.findNextButton())->click();
      return 0;
    };
    return vlm::ExecuteSearchDialog(QStringLiteral("Replace Text"), &view, options, true, hooks);
  }
  // Keeps every status message with its kind; statusHas looks only at the text.
  void setStatusText(const std::u16string &text, unsigned kind) override { status.push_back({text, kind}); }
  void showSummary(const std::u16string &summary, const char16_t *instruction) override
  {
    summaries.push_back(summary);
    summaryInstruction = instruction;
  }
  // Returned by reference, so the code under test can clear the continue-message bit in the host's
  // own word.
  uint32_t &interfaceFlags3() override { return flags3; }
  void reselect(fileinfoclass *document) override { reselected = document; }
  QWidget *dialogOwner() override { return nullptr; }

  std::vector<std::unique_ptr<fileinfoclass>> docs;
  vlm::EditView view;
  int shown = -1;
  std::vector<int> selected, dialogAt;
  std::vector<std::pair<std::u16string, unsigned>> status;
  std::vector<std::u16string> summaries;
  std::u16string summaryInstruction;
  // The tests look only at the kIfaceDisplayContinueMessage bit of this word. Tests that set it to
  // 0 run without continue dialogs.
  uint32_t flags3 = 0x3FFFCBF1;
  fileinfoclass *reselected = nullptr;
  // How the dialog is left (Escape: nothing is pressed, the dialog closes as cancelled).
  enum class Press { ReplaceAll, FindNext, Escape } press = Press::ReplaceAll;
};

// Linear search for an exact message text, whatever its kind.
bool statusHas(const FakeHost &host, const std::u16string &text)
{
  for (const auto &s : host.status)
    if (s.first == text)
      return true;
  return false;
}

TEST(ReplaceAllOpen, AsksBetweenDocumentsThenSummarises)
{
  FakeHost host;
  host.selectTabAt(1);
  fileinfoclass *start = host.currentDocument();
  // Cleared after showing tab 1, so selected holds only the tabs the run itself visits.
  host.selected.clear();
  vlm::SearchDialogOptions options;
  // A stale replacement. d.html ends up empty, which shows the run uses what the dialog left and
  // not this value.
  options.Replaces = {u"older replacement"};
  ScriptedDialogs dialogs;
  // One answer for each shown dialog, in order: Yes after a, b and c keeps the run going, and Ok
  // dismisses the last document's results.
  dialogs.answer(kYes).answer(kYes).answer(kYes).answer(kOk);
  const auto summary = ReplaceInAllOpenDocuments(host, options);

  EXPECT_EQ(host.selected, (std::vector<int>{0, 1, 2, 3}));
  // The dialog is shown once, on the first tab; later documents reuse its options.
  EXPECT_EQ(host.dialogAt, std::vector<int>{0});
  // "div div" with both matches replaced by nothing leaves the blank between them.
  EXPECT_EQ(host.text(0), u" ");
  EXPECT_EQ(host.text(1), u"nothing here");
  EXPECT_EQ(host.text(2), u"one div");  // read-only: left as it was
  EXPECT_EQ(host.text(3), u"");          // the dialog's empty replacement, not an older one
  ASSERT_EQ(dialogs.shown().size(), 4u);
  EXPECT_EQ(dialogs.shown()[0].content, u"2 replacements made in \"a.html\".\n\nContinue to next document?");
  EXPECT_EQ(dialogs.shown()[0].title, u"Velmora: Continue to Next Document?");
  EXPECT_EQ(dialogs.shown()[0].verifyText, u"Show these continue/result messages");
  EXPECT_TRUE(dialogs.shown()[0].verifyChecked);
  EXPECT_EQ(dialogs.shown()[1].content, u"0 replacements made in \"b.html\".\n\nContinue to next document?");
  EXPECT_EQ(dialogs.shown()[2].content, u"0 replacements made in \"c.html\".\n\nContinue to next document?");
  EXPECT_EQ(dialogs.shown()[3].content, u"1 replacement made in \"d.html\".");
  EXPECT_EQ(dialogs.shown()[3].instruction, u"Last document replace results...");
  EXPECT_EQ(dialogs.shown()[3].title, u"Velmora: Last Document Replace Results");
  ASSERT_TRUE(summary);
  // Traced: four tabs, all visited. a gives 2 replacements and d gives 1, so 2 documents have
  // replacements, b and c have none, and 2 + 1 = 3 in total.
  EXPECT_EQ(*summary, u"4 open documents\n4 visited documents\n2 documents with replacements\n"
                      u"2 documents with no replacements\n3 total replacements");
  EXPECT_EQ(host.summaries, std::vector<std::u16string>{*summary});
  EXPECT_EQ(host.summaryInstruction, u"The replace results are...");
  EXPECT_TRUE(statusHas(host, u"NOTE: Replacing in all open documents."));
  // The run ends by reselecting the document that was current when it started, tab 1 here.
  EXPECT_EQ(host.reselected, start);
  // The box stayed checked, so the option stays on.
  EXPECT_TRUE(host.flags3 & kIfaceDisplayContinueMessage);
}

TEST(ReplaceAllOpen, UncheckingTheBoxRunsSilentlyAndTurnsTheOptionOff)
{
  FakeHost host;
  vlm::SearchDialogOptions options;
  ScriptedDialogs dialogs;
  // The second argument unchecks the box. After the first Yes no more dialogs appear, and each
  // document's result goes to the status bar instead.
  dialogs.answer(kYes, false);
  const auto summary = ReplaceInAllOpenDocuments(host, options);
  EXPECT_EQ(dialogs.shown().size(), 1u);
  EXPECT_FALSE(host.flags3 & kIfaceDisplayContinueMessage);
  ASSERT_TRUE(summary);
  EXPECT_EQ(host.text(3), u"");
  EXPECT_TRUE(statusHas(host, u"1 replacement made in \"d.html\"."));
}

TEST(ReplaceAllOpen, NoStopsTheRunAndTheSummarySaysSo)
{
  FakeHost host;
  vlm::SearchDialogOptions options;
  ScriptedDialogs dialogs;
  // Traced: Yes after a and No after b ends the run, so d keeps its "div". Two documents are
  // visited, only a has replacements (2), and the other 3 of the 4 count as having none.
  dialogs.answer(kYes).answer(kNo);
  const auto summary = ReplaceInAllOpenDocuments(host, options);
  EXPECT_EQ(host.text(3), u"div");
  ASSERT_TRUE(summary);
  EXPECT_EQ(*summary, u"4 open documents\n2 visited documents\n1 document with replacements\n"
                      u"3 documents with no replacements\n2 total replacements");
}

TEST(ReplaceAllOpen, ACancelledFirstDialogStopsWithoutSummary)
{
  FakeHost host;
  host.selectTabAt(3);
  fileinfoclass *start = host.currentDocument();
  // Escape in the first dialog: no document changes, no continue dialog or summary is shown, and
  // the document current at the start (tab 3) is reselected.
  host.press = FakeHost::Press::Escape;
  vlm::SearchDialogOptions options;
  ScriptedDialogs dialogs;
  const auto summary = ReplaceInAllOpenDocuments(host, options);
  EXPECT_FALSE(summary);
  EXPECT_TRUE(host.summaries.empty());
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_TRUE(statusHas(host, u"Replace in all open documents cancelled."));
  EXPECT_EQ(host.text(0), u"div div");
  EXPECT_EQ(host.reselected, start);
}

// A long Replace All stopped through its progress (Escape or Cancel) ends the run: that document
// is as it was, the ones before keep their replacements, and no summary is shown.
TEST(ReplaceAllOpen, AStoppedSearchEndsTheRun)
{
  FakeHost host;
  host.flags3 = 0;
  std::u16string big;
  // 300000 copies of "div " make 1,200,000 characters, long enough for the replace to run with
  // progress.
  for (int i = 0; i < 300000; ++i)
    big += u"div ";
  host.docs[3]->editDocument->setText(big);
  // The undo history is emptied, so canUndo after the run shows the stopped replace left no undo
  // step.
  host.docs[3]->editDocument->clearUndo();
  // The hook is asked for a progress callback for each search. Only while d.html is in the view
  // does that callback answer false, which stops the search. So a.html is replaced and d.html is
  // stopped.
  host.view.searchProgress = [&host](vlm::EditView &view) {
    const bool last = view.document() == host.docs[3]->editDocument;
    return [last](double) { return !last; };
  };
  vlm::SearchDialogOptions options;
  ScriptedDialogs dialogs;
  const auto summary = ReplaceInAllOpenDocuments(host, options);
  EXPECT_FALSE(summary);
  EXPECT_TRUE(host.summaries.empty());
  EXPECT_EQ(host.text(0), u" ");
  EXPECT_EQ(host.text(3), big);
  EXPECT_FALSE(host.docs[3]->editDocument->canUndo());
  EXPECT_TRUE(statusHas(host, u"Replace in all open documents cancelled."));
}

TEST(ReplaceAllOpen, ADialogWithoutReplaceAllCountsNothing)
{
  FakeHost host;
  // Find Next instead of Replace All: a.html is counted with 0 replacements. The later documents
  // still use "div" and the empty replacement the dialog left, so d.html alone gives the 1 in the
  // total.
  host.press = FakeHost::Press::FindNext;
  host.flags3 = 0;
  vlm::SearchDialogOptions options;
  ScriptedDialogs dialogs;
  const auto summary = ReplaceInAllOpenDocuments(host, options);
  ASSERT_TRUE(summary);
  EXPECT_TRUE(statusHas(host, u"0 replacements made in \"a.html\"."));
  // The summary's last line, after its final newline.
  EXPECT_EQ(summary->substr(summary->rfind(u'\n') + 1), u"1 total replacement");
}

TEST(ReplaceAllOpen, OnlyReadOnlyDocumentsAreRefused)
{
  FakeHost host;
  // With every document read-only, the run is refused before the dialog opens and without a
  // summary.
  for (auto &doc : host.docs)
    doc->editDocument->setReadOnly(true);
  vlm::SearchDialogOptions options;
  ScriptedDialogs dialogs;
  EXPECT_FALSE(ReplaceInAllOpenDocuments(host, options));
  EXPECT_TRUE(host.dialogAt.empty());
  EXPECT_TRUE(statusHas(host, u"Cannot do this with a read-only document or view."));
}

} // namespace
