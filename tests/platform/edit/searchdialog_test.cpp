// The find/replace dialog over an edit view: a table of searches and Replace Alls on text with
// characters outside the basic plane and CR LF lines, confirm replace, one undo step, an invalid
// expression, a read-only document and the start text.
#include "edittestsupport.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/edit/searchdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>

namespace vlm {
namespace {

// Offsets: "Foo " 0, U+1F600 4-5, "bar" 6, CR LF 9; "foo" 11, "foobar" 15, "FOO" 22, CR LF 25;
// U+1F600 27-28, "x=1," 30, "y=22" 35; length 39.
const std::u16string kText = u"Foo \U0001F600bar\r\nfoo foobar FOO\r\n\U0001F600 x=1, y=22";

// Which dialog button a table row clicks; ReplaceAll also opens the dialog in replace mode,
// because the test passes press == ReplaceAll as run's replace flag.
enum class Press { FindNext, ReplaceAll };

// One dialog run, checked against kText: the view's selection before it opens, the options it
// starts with, and the dialog's return value. Only the fields for the chosen press are read, with
// -1 for count and null for after when Replace All changes nothing.
struct DialogCase {
  const char *name;
  Press press;
  const char16_t *search;
  const char16_t *replace;
  unsigned options;
  SearchDirection direction;
  SearchStart start;
  ReplaceBounds bounds;
  int anchor, caret;      // the view's selection before the dialog
  int result;
  int selStart, selEnd;   // FindNext: the selection after
  int count;              // ReplaceAll: the number of replacements
  const char16_t *after;  // ReplaceAll: the text after
};

// One-letter aliases so each table row fits on a line; F and B are the direction, C and S the
// search start, A and Sel the Replace All bounds.
constexpr auto F = SearchDirection::Forward;
constexpr auto B = SearchDirection::Backward;
constexpr auto C = SearchStart::Cursor;
constexpr auto S = SearchStart::TextStartEnd;
constexpr auto A = ReplaceBounds::AllText;
constexpr auto Sel = ReplaceBounds::Selection;

// Worked against kText's offsets: WholeWordsSkipFoobar starts at 14, rejects the "foo" inside
// "foobar" at 15 and lands on "FOO" at 22-25. ReplaceAllBackToTheCursor from 15 takes only matches
// ending at or before 15, so 0 and 11, a count of 2. ReplaceAllInsideSelection over 11-21 takes 11
// and 15 but not 22.
const DialogCase kCases[] = {
    {"IgnoringCaseFindsTheFirst", Press::FindNext, u"foo", u"", 0, F, C, A, 0, 0, sdFound, 0, 3, 0, nullptr},
    {"CaseSensitive", Press::FindNext, u"foo", u"", soCaseSensitive, F, C, A, 0, 0, sdFound, 11, 14, 0, nullptr},
    {"WholeWordsSkipFoobar", Press::FindNext, u"foo", u"", soWholeWords, F, C, A, 14, 14, sdFound, 22, 25, 0, nullptr},
    {"BackwardFromTheCursor", Press::FindNext, u"foo", u"", 0, B, C, A, 22, 22, sdFound, 15, 18, 0, nullptr},
    {"BackwardFromTheEnd", Press::FindNext, u"foo", u"", 0, B, S, A, 0, 0, sdFound, 22, 25, 0, nullptr},
    {"FromTheStartPastTheCaret", Press::FindNext, u"bar", u"", 0, F, S, A, 30, 30, sdFound, 6, 9, 0, nullptr},
    {"RegexpAfterNonBmp", Press::FindNext, u"\\d+", u"", soRegexp, F, C, A, 0, 0, sdFound, 32, 33, 0, nullptr},
    {"NotFound", Press::FindNext, u"zzz", u"", 0, F, C, A, 0, 0, sdNotFound, 0, 0, 0, nullptr},
    {"ReplaceAllPlain", Press::ReplaceAll, u"foo", u"\U0001F600", 0, F, S, A, 0, 0, sdFound, 0, 0, 4,
     u"\U0001F600 \U0001F600bar\r\n\U0001F600 \U0001F600bar \U0001F600\r\n\U0001F600 x=1, y=22"},
    {"ReplaceAllGroupsSubstituted", Press::ReplaceAll, u"(\\w)=(\\d+)", u"\\2=\\1", soRegexp | soRegexpSubstitute, F, S,
     A, 0, 0, sdFound, 0, 0, 2, u"Foo \U0001F600bar\r\nfoo foobar FOO\r\n\U0001F600 1=x, 22=y"},
    {"ReplaceAllInsideSelection", Press::ReplaceAll, u"foo", u"X", 0, F, S, Sel, 11, 21, sdFound, 0, 0, 2,
     u"Foo \U0001F600bar\r\nX Xbar FOO\r\n\U0001F600 x=1, y=22"},
    {"ReplaceAllFromTheCursorOn", Press::ReplaceAll, u"foo", u"X", 0, F, C, A, 11, 11, sdFound, 0, 0, 3,
     u"Foo \U0001F600bar\r\nX Xbar X\r\n\U0001F600 x=1, y=22"},
    {"ReplaceAllBackToTheCursor", Press::ReplaceAll, u"foo", u"X", 0, B, C, A, 15, 15, sdFound, 0, 0, 2,
     u"X \U0001F600bar\r\nX foobar FOO\r\n\U0001F600 x=1, y=22"},
    {"ReplaceAllWholeWordsCaseSensitive", Press::ReplaceAll, u"foo", u"X", soWholeWords | soCaseSensitive, F, S, A, 0,
     0, sdFound, 0, 0, 1, u"Foo \U0001F600bar\r\nX foobar FOO\r\n\U0001F600 x=1, y=22"},
    {"ReplaceAllWithoutMatch", Press::ReplaceAll, u"zzz", u"X", 0, F, S, A, 0, 0, sdNotFound, 0, 0, -1, nullptr},
};

// A view over kText and the dialog run through the hooks; Param is the table row's type.
template <class Param> class DialogFixture : public ::testing::TestWithParam<Param> {
protected:
  // Undo history is cleared after the text is loaded, so any undo step seen later comes from the
  // dialog alone.
  void SetUp() override
  {
    test::ensureApplication();
    view = std::make_unique<EditView>();
    doc = std::make_unique<EditDocument>();
    doc->setText(kText);
    doc->clearUndo();
    view->attachDocument(doc.get());
  }
  // Members are destroyed in reverse order, which would destroy doc before view; resetting view
  // here destroys it while its attached document still exists.
  void TearDown() override { view.reset(); }

  // Runs the dialog; fill sets its fields, then the button is pressed.
  int run(SearchDialogOptions &options, bool replace, const std::function<void(SearchReplaceDialog &)> &act)
  {
    SearchDialogHooks hooks;
    // Stands in for the modal loop: act runs at once and fills the boxes and clicks, and the
    // result the click left on the dialog becomes ExecuteSearchDialog's return value.
    hooks.runModal = [&](QDialog &d) {
      act(static_cast<SearchReplaceDialog &>(d));
      return d.result();
    };
    // Each confirm prompt takes the next queued answer, or Cancel once the queue is empty; asked
    // counts every prompt.
    hooks.confirmReplace = [this](EditView &) {
      const ConfirmReplaceAnswer a = answers.empty() ? ConfirmReplaceAnswer::Cancel : answers.front();
      if (!answers.empty())
        answers.pop_front();
      ++asked;
      return a;
    };
    return ExecuteSearchDialog(QStringLiteral("Replace Text"), view.get(), options, replace, hooks);
  }

  std::unique_ptr<EditView> view;
  std::unique_ptr<EditDocument> doc;
  // Answers for confirmReplace, consumed front first across every run within one test.
  std::deque<ConfirmReplaceAnswer> answers;
  int asked = 0;
};

class SearchDialogTest : public DialogFixture<DialogCase> {};

TEST_P(SearchDialogTest, SearchesAndReplacesAsChosen)
{
  const DialogCase &c = GetParam();
  // Set before the dialog opens, because a Cursor start and Selection bounds both read it.
  view->setSelectionOffsets(c.anchor, c.caret);
  SearchDialogOptions options;
  options.Options = c.options;
  options.Direction = c.direction;
  options.Start = c.start;
  options.ReplaceAllBounds = c.bounds;
  const bool replace = c.press == Press::ReplaceAll;
  const int result = run(options, replace, [&](SearchReplaceDialog &d) {
    d.searchBox()->setEditText(QString::fromStdU16String(c.search));
    d.replaceBox()->setEditText(QString::fromStdU16String(c.replace));
    (replace ? d.replaceAllButton() : d.findNextButton())->click();
  });
  EXPECT_EQ(result, c.result);
  // The searched text must be the newest history entry, and the options must come back unchanged.
  EXPECT_EQ(options.Searches.front(), c.search);
  EXPECT_EQ(options.Options, c.options);
  if (!replace) {
    // Find Next leaves the view in search state and records no replacement count, which stays -1.
    EXPECT_EQ(view->searchState(), stInSearch);
    EXPECT_EQ(options.LastNumberOfReplacements, -1);
    if (c.result == sdFound) {
      EXPECT_EQ(view->selectionStart(), c.selStart);
      EXPECT_EQ(view->selectionEnd(), c.selEnd);
    }
    return;
  }
  EXPECT_EQ(view->searchState(), stInReplace);
  EXPECT_EQ(options.LastNumberOfReplacements, c.count);
  // A null after means Replace All left the text untouched.
  EXPECT_EQ(doc->text(), c.after ? std::u16string(c.after) : kText);
  // All replacements of one Replace All are one undo step.
  if (c.count > 0) {
    // SetUp cleared undo, so a single undo that restores kText and leaves nothing to undo proves
    // every replacement went in as one step.
    doc->undo();
    EXPECT_EQ(doc->text(), kText);
    EXPECT_FALSE(doc->canUndo());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SearchDialogTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DialogCase> &info) { return info.param.name; });

// Reuses the fixture for plain TEST_F cases; these never call GetParam.
class SearchDialogCases : public SearchDialogTest {};

// Forward from the start the matches are 0, 11, 15 and 22: Yes replaces 0, No skips 11, and All
// replaces 15 and 22 without asking again. That gives three prompts and three replacements.
TEST_F(SearchDialogCases, ConfirmReplaceAsksPerMatchAndStaysOneUndoStep)
{
  SearchDialogOptions options;
  options.Options = soConfirmReplace;
  options.Start = SearchStart::TextStartEnd;
  answers = {ConfirmReplaceAnswer::Yes, ConfirmReplaceAnswer::No, ConfirmReplaceAnswer::All};
  run(options, true, [](SearchReplaceDialog &d) {
    d.searchBox()->setEditText(QStringLiteral("foo"));
    d.replaceBox()->setEditText(QStringLiteral("X"));
    d.replaceAllButton()->click();
  });
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(options.LastNumberOfReplacements, 3);
  EXPECT_EQ(doc->text(), u"X \U0001F600bar\r\nfoo Xbar X\r\n\U0001F600 x=1, y=22");
  doc->undo();
  EXPECT_EQ(doc->text(), kText);

  // Cancel at the second match keeps the first replacement only.
  answers = {ConfirmReplaceAnswer::Yes, ConfirmReplaceAnswer::Cancel};
  run(options, true, [](SearchReplaceDialog &d) {
    d.searchBox()->setEditText(QStringLiteral("foo"));
    d.replaceAllButton()->click();
  });
  EXPECT_EQ(options.LastNumberOfReplacements, 1);
  EXPECT_EQ(doc->text().substr(0, 2), u"X ");
}

// Replace in the dialog: a selected match is replaced first, whatever the origin and direction;
// without one, the first match from the chosen start. The next match is selected, and F3 (the
// view's replace-next) replaces that selected match in turn.
struct ReplaceOneCase {
  const char *name;
  int anchor, caret;
  SearchDirection direction;
  SearchStart start;
  const char16_t *after;  // the text after Replace
  int selStart, selEnd;   // the next match, selected
  const char16_t *afterF3;
};

// In SelectedMatchForward, "X" replaces the selected "foo" at 15-18, which shifts later text back
// by 2, so "FOO" moves from 22 to 20-23. In SelectionThatIsNoMatchTakesTheNextMatch, "bar" is not
// a match, so the "foo" at 11 is replaced and the next match, 15 minus 2, becomes 13-16.
const ReplaceOneCase kReplaceOneCases[] = {
    {"SelectedMatchForward", 15, 18, F, C, u"Foo \U0001F600bar\r\nfoo Xbar FOO\r\n\U0001F600 x=1, y=22", 20, 23,
     u"Foo \U0001F600bar\r\nfoo Xbar X\r\n\U0001F600 x=1, y=22"},
    {"SelectedMatchBackward", 18, 15, B, C, u"Foo \U0001F600bar\r\nfoo Xbar FOO\r\n\U0001F600 x=1, y=22", 11, 14,
     u"Foo \U0001F600bar\r\nX Xbar FOO\r\n\U0001F600 x=1, y=22"},
    {"SelectedMatchBeforeTheFirstFromTheStart", 15, 18, F, S,
     u"Foo \U0001F600bar\r\nfoo Xbar FOO\r\n\U0001F600 x=1, y=22", 20, 23,
     u"Foo \U0001F600bar\r\nfoo Xbar X\r\n\U0001F600 x=1, y=22"},
    {"CaretOnlyTakesTheNextMatch", 14, 14, F, C, u"Foo \U0001F600bar\r\nfoo Xbar FOO\r\n\U0001F600 x=1, y=22", 20, 23,
     u"Foo \U0001F600bar\r\nfoo Xbar X\r\n\U0001F600 x=1, y=22"},
    {"SelectionThatIsNoMatchTakesTheNextMatch", 6, 9, F, C,
     u"Foo \U0001F600bar\r\nX foobar FOO\r\n\U0001F600 x=1, y=22", 13, 16,
     u"Foo \U0001F600bar\r\nX Xbar FOO\r\n\U0001F600 x=1, y=22"},
};

class ReplaceOneTest : public DialogFixture<ReplaceOneCase> {};

TEST_P(ReplaceOneTest, ReplacesTheSelectedMatchFirst)
{
  const ReplaceOneCase &c = GetParam();
  view->setSelectionOffsets(c.anchor, c.caret);
  SearchDialogOptions options;
  options.Direction = c.direction;
  options.Start = c.start;
  const int result = run(options, true, [&](SearchReplaceDialog &d) {
    d.searchBox()->setEditText(QStringLiteral("foo"));
    d.replaceBox()->setEditText(QStringLiteral("X"));
    d.replaceButton()->click();
  });
  EXPECT_EQ(result, sdFound);
  EXPECT_EQ(doc->text(), c.after);
  EXPECT_EQ(view->selectionStart(), c.selStart);
  EXPECT_EQ(view->selectionEnd(), c.selEnd);
  EXPECT_EQ(view->searchState(), stInReplace);
  // The view's replace-next must succeed on the selection that the dialog left.
  EXPECT_TRUE(view->replaceNext());
  EXPECT_EQ(doc->text(), c.afterF3);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaceOneTest, ::testing::ValuesIn(kReplaceOneCases),
                         [](const ::testing::TestParamInfo<ReplaceOneCase> &info) { return info.param.name; });

TEST_F(SearchDialogCases, InvalidExpressionIsSaidAndNotSearched)
{
  // \C matches one byte of the UTF-8 text: a Replace All with it would leave half characters.
  const struct {
    QString pattern;
    QString named;  // what the message must name
  } rows[] = {{QStringLiteral("(foo"), QString()}, {QStringLiteral("\\C"), QStringLiteral("\\C")},
              {QStringLiteral("x\\C+"), QStringLiteral("\\C")}};
  for (const auto &row : rows) {
    SearchDialogOptions options;
    options.Options = soRegexp;
    // Offset 6 is just past the U+1F600 pair at 4-5, at the start of "bar".
    view->setCaretOffset(5 + 1);
    QString said;
    bool stillOpen = false;
    const int result = run(options, true, [&](SearchReplaceDialog &d) {
      d.searchBox()->setEditText(row.pattern);
      d.replaceAllButton()->click();
      // Read while the dialog is still open: the error label must be visible and the outcome still
      // cancelled before reject closes it.
      said = d.errorLabel()->text();
      stillOpen = !d.errorLabel()->isHidden() && d.outcome() == sdCancelled;
      d.reject();
    });
    const std::string name = row.pattern.toStdString();
    EXPECT_EQ(result, sdCancelled) << name;
    EXPECT_TRUE(stillOpen) << name;
    EXPECT_TRUE(said.startsWith(QStringLiteral("Invalid regular expression: "))) << said.toStdString();
    // The prefix is 28 characters long, so the message must carry something beyond it.
    EXPECT_GT(said.size(), 28) << name;
    EXPECT_TRUE(said.contains(row.named)) << said.toStdString();
    EXPECT_EQ(doc->text(), kText) << name;
    // A refused expression leaves no search state and adds nothing to history.
    EXPECT_EQ(view->searchState(), stNothing) << name;
    EXPECT_TRUE(options.Searches.empty()) << name;
  }
}

TEST_F(SearchDialogCases, ReadOnlyDocumentCannotBeReplacedIn)
{
  doc->setReadOnly(true);
  SearchDialogOptions options;
  options.Start = SearchStart::TextStartEnd;
  bool disabled = false;
  run(options, true, [&](SearchReplaceDialog &d) {
    // Read before any text is typed, so both buttons are off from the start on a read-only
    // document.
    disabled = !d.replaceButton()->isEnabled() && !d.replaceAllButton()->isEnabled();
    d.searchBox()->setEditText(QStringLiteral("foo"));
    d.replaceAllButton()->click();  // a disabled button does nothing
    d.reject();
  });
  EXPECT_TRUE(disabled);
  EXPECT_EQ(doc->text(), kText);
}

TEST_F(SearchDialogCases, StartTextIsTheSelectionsFirstLineOrTheWordAtTheCaret)
{
  // Selection 6-14 spans "bar", CR LF and "foo", so the first line "bar" is taken. Caret 17 lies
  // inside "foobar" (15-20), so that word is taken. Caret 27 sits between the line break and
  // U+1F600, where no word is found.
  view->setSelectionOffsets(6, 14);
  EXPECT_EQ(initialSearchText(*view), u"bar");
  view->setCaretOffset(17);
  EXPECT_EQ(initialSearchText(*view), u"foobar");
  view->setCaretOffset(27);
  EXPECT_EQ(initialSearchText(*view), u"");
}

TEST_F(SearchDialogCases, WithoutViewItBeepsAndCancels)
{
  SearchDialogOptions options;
  int beeps = 0;
  SearchDialogHooks hooks;
  hooks.beep = [&] { ++beeps; };
  // With no view there is nothing to search: one beep and a cancelled result, and runModal is
  // never needed.
  EXPECT_EQ(ExecuteSearchDialog(QStringLiteral("Find Text"), nullptr, options, false, hooks), sdCancelled);
  EXPECT_EQ(beeps, 1);
}

TEST(SearchHistory, MostRecentFirstWithoutDuplicatesUpToTheLimit)
{
  std::vector<std::u16string> history;
  // Thirty adds cycle a-z and then a-d, so each repeat moves its letter to the front. The order
  // becomes d, c, b, a, z, and so on.
  for (int i = 0; i < 30; ++i)
    addToSearchHistory(history, std::u16string(1, char16_t(u'a' + i % 26)));
  // If the empty string were stored it would sit between "c" and "d"; "d" staying second shows it
  // was dropped.
  addToSearchHistory(history, u"");
  addToSearchHistory(history, u"c");
  // Only 26 distinct letters were added, so a list exactly at the limit shows it is trimmed there.
  EXPECT_EQ(history.size(), kSearchHistoryLimit);
  EXPECT_EQ(history[0], u"c");
  EXPECT_EQ(history[1], u"d");
  EXPECT_EQ(std::count(history.begin(), history.end(), u"c"), 1);
}

} // namespace
} // namespace vlm
