// Long and hard searches: the matcher's raised limits, a line it gives up on (said, never taken for
// "not found"), and a search stopped through its progress hook leaving the text as it was.
#include "edittestsupport.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/edit/searchdialog.h"
#include "platform/qt/edit/searchprogress.h"

#include <QComboBox>
#include <QProgressDialog>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vlm {
namespace {

std::u16string repeat(std::u16string_view unit, int n)
{
  std::u16string out;
  for (int i = 0; i < n; ++i)
    out += unit;
  return out;
}

struct LimitCase {
  const char *name;
  std::u16string text;
  const char16_t *pattern;
  int foundAt;    // -1: not found
  int gaveUpLine; // -1: the search did not give up
  int allGaveUpLine; // the same for Replace All, which goes on past the first match
};

// Lines of "a" with no "b": (a+)+(?=b) backtracks exponentially on each.
const std::u16string kBacktracking = u"plain\r\n" + repeat(u"a", 40) + u"\r\n" + repeat(u"a", 40);

const LimitCase kLimitCases[] = {
    {"AlternationOverALongLine", u"<p>" + repeat(u"ab", 10000) + u"</p>", u"(a|b)+", 3, -1, -1},
    {"RepeatedGroupInALongMinifiedLine", u"<div>" + repeat(u"<p>" + repeat(u"x", 40) + u"</p>", 200) +
                                             u"<p>" + repeat(u"xy", 100000) + u"</p>",
     u"<p>(?:x|y)*</p>", 5, -1, -1},
    {"BacktrackingGivesUpOnItsLine", kBacktracking, u"(a+)+(?=b)", -1, 1, 1},
    {"MatchBeforeTheHardLineIsFound", u"ab\r\n" + repeat(u"a", 40), u"(a+)+(?=b)", 0, -1, 1},
    {"PlainNotFoundIsNoGiveUp", u"abc\r\ndef", u"x+", -1, -1, -1},
};

class SearchLimits : public ::testing::TestWithParam<LimitCase> {
protected:
  void SetUp() override { test::ensureApplication(); }
};

TEST_P(SearchLimits, FindsOrSaysItGaveUp)
{
  const LimitCase &c = GetParam();
  EditDocument doc;
  doc.setText(c.text);
  doc.clearUndo();
  SearchArguments args;
  args.search = c.pattern;
  args.replace = u"R";
  args.options = soRegexp | soCaseSensitive;
  SearchRun run;
  const SearchMatch m = findInDocument(doc, args, 0, true, 0, -1, &run);
  EXPECT_EQ(m.start, c.foundAt);
  EXPECT_EQ(run.gaveUpLine, c.gaveUpLine);
  EXPECT_FALSE(run.cancelled);
  // Replace All over the same text: every match, or nothing at all when it gave up.
  SearchRun all;
  const int count = replaceAllInDocument(doc, args, 0, -1, &all);
  EXPECT_EQ(all.gaveUpLine, c.allGaveUpLine);
  if (c.allGaveUpLine >= 0 || c.foundAt < 0) {
    EXPECT_EQ(count, 0);
    EXPECT_EQ(doc.text(), c.text);
    EXPECT_FALSE(doc.canUndo());
  } else {
    EXPECT_GT(count, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SearchLimits, ::testing::ValuesIn(kLimitCases),
                         [](const ::testing::TestParamInfo<LimitCase> &info) { return info.param.name; });

TEST(SearchGaveUpText, NamesTheLineFromOne)
{
  EXPECT_EQ(searchGaveUpText(0), u"The search gave up on line 1: the expression is too complex for this line.");
  EXPECT_EQ(searchGaveUpText(3299), u"The search gave up on line 3300: the expression is too complex for this line.");
}

// The application exists before the fixture's view is made.
struct WithApplication {
  WithApplication() { test::ensureApplication(); }
};

class SearchCancel : private WithApplication, public ::testing::Test {
protected:
  void SetUp() override
  {
    for (int i = 0; i < 3000; ++i)
      text += u"<p class=\"x\">word " + repeat(u"z", i % 7) + u"</p>\r\n";
    doc.setText(text);
    doc.clearUndo();
    view.attachDocument(&doc);
  }
  // The progress hook: records what it was told and stops the search at the stop-th call.
  void stopAt(int stop)
  {
    view.searchProgress = [this, stop](EditView &) {
      return [this, stop](double done) {
        told.push_back(done);
        return static_cast<int>(told.size()) < stop;
      };
    };
  }
  std::u16string text;
  EditDocument doc;
  EditView view;
  std::vector<double> told;
};

// Every search of the view, stopped half-way: nothing replaced, nothing selected, no undo step.
TEST_F(SearchCancel, StoppedSearchesLeaveTheTextAsItWas)
{
  struct Row {
    const char *name;
    unsigned options;
    std::function<bool(EditView &, const SearchArguments &)> run;
  };
  const Row rows[] = {
      {"ReplaceAllExpression", soRegexp,
       [](EditView &v, const SearchArguments &a) { return v.replaceAll(a, ReplaceBounds::AllText) > 0; }},
      {"FindExpression", soRegexp, [](EditView &v, const SearchArguments &a) { return v.searchFirst(a); }},
      {"FindBackwardExpression", soRegexp,
       [](EditView &v, SearchArguments a) {
         a.direction = SearchDirection::Backward;
         v.setCaretOffset(v.document()->length());
         return v.searchFirst(a);
       }},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    told.clear();
    stopAt(20);
    view.setCaretOffset(0);
    SearchArguments args;
    args.search = u"nothing|(?:x){9}";
    args.replace = u"R";
    args.options = row.options;
    EXPECT_FALSE(row.run(view, args));
    EXPECT_TRUE(view.lastSearchRun().cancelled);
    EXPECT_EQ(view.lastSearchRun().gaveUpLine, -1);
    EXPECT_EQ(told.size(), 20u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GE(told.front(), 0.0);
    EXPECT_LE(told.back(), 1.0);
    EXPECT_EQ(doc.text(), text);
    EXPECT_FALSE(doc.canUndo());
    EXPECT_FALSE(view.hasSelection());
  }
}

// One line that costs the matcher minutes: the caller is still asked while the line is searched,
// and a stop there ends Find (either way) and Replace All with the text as it was.
TEST(SearchCancelInOneLine, StoppedWithinTheLine)
{
  test::ensureApplication();
  struct Input {
    const char *name;
    std::u16string text;
    const char16_t *pattern;
  };
  // Runs of 25 "a" each take (a+)+ through every split; (?:a|b)* runs to the line's end from every
  // start before the one "c" is refused.
  const Input inputs[] = {
      {"ExponentialPerRun", repeat(repeat(u"a", 25) + u"z", 200), u"(a+)+(?=b)"},
      {"QuadraticOverTheLine", u"<p>" + repeat(u"a", 300000) + u"xc", u"(?:a|b)*c"},
  };
  struct Operation {
    const char *name;
    std::function<bool(EditView &, const SearchArguments &)> run;
  };
  const Operation operations[] = {
      {"Find", [](EditView &v, const SearchArguments &a) { return v.searchFirst(a); }},
      {"FindBackward",
       [](EditView &v, SearchArguments a) {
         a.direction = SearchDirection::Backward;
         a.start = SearchStart::TextStartEnd;
         return v.searchFirst(a);
       }},
      {"ReplaceAll", [](EditView &v, const SearchArguments &a) { return v.replaceAll(a, ReplaceBounds::AllText) > 0; }},
  };
  constexpr int kStop = 4;
  for (const Input &input : inputs) {
    EditDocument doc;
    doc.setText(input.text);
    doc.clearUndo();
    EditView view;
    view.attachDocument(&doc);
    std::vector<double> told;
    view.searchProgress = [&](EditView &) {
      return [&](double done) {
        told.push_back(done);
        return static_cast<int>(told.size()) < kStop;
      };
    };
    for (const Operation &op : operations) {
      SCOPED_TRACE(std::string(input.name) + " " + op.name);
      told.clear();
      view.setCaretOffset(0);
      SearchArguments args;
      args.search = input.pattern;
      args.replace = u"R";
      args.options = soRegexp | soCaseSensitive;
      EXPECT_FALSE(op.run(view, args));
      EXPECT_TRUE(view.lastSearchRun().cancelled);
      EXPECT_EQ(view.lastSearchRun().gaveUpLine, -1);
      EXPECT_EQ(told.size(), static_cast<std::size_t>(kStop));
      EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
      EXPECT_LT(told.back(), 1.0);
      EXPECT_EQ(doc.text(), input.text);
      EXPECT_FALSE(doc.canUndo());
      EXPECT_FALSE(view.hasSelection());
    }
  }
}

// The progress dialog shows during one long line, and its Cancel stops the search there.
TEST(SearchCancelInOneLine, ProgressDialogShowsAndCancels)
{
  test::ensureApplication();
  EditDocument doc;
  const std::u16string text = repeat(repeat(u"a", 25) + u"z", 200);
  doc.setText(text);
  doc.clearUndo();
  EditView view;
  view.attachDocument(&doc);
  // A clock that moves on a tenth of a second each time it is read.
  std::int64_t now = 0;
  std::shared_ptr<SearchProgress> progress;
  int asked = 0;
  bool shown = false;
  view.searchProgress = [&](EditView &v) {
    progress = std::make_shared<SearchProgress>(&v, QStringLiteral("Searching..."), [&] { return now += 100; });
    return [&](double done) {
      ++asked;
      if (progress->dialog()) {
        shown = shown || progress->dialog()->isVisible();
        progress->dialog()->cancel();
      }
      return progress->keepGoing(done);
    };
  };
  SearchArguments args;
  args.search = u"(a+)+(?=b)";
  args.replace = u"R";
  args.options = soRegexp;
  EXPECT_EQ(view.replaceAll(args, ReplaceBounds::AllText), 0);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(view.lastSearchRun().cancelled);
  EXPECT_GT(asked, 1);
  EXPECT_EQ(doc.text(), text);
  EXPECT_FALSE(doc.canUndo());
}

// A plain word is asked about between pieces of the text; stopped, nothing changes; let run,
// every match goes in as one undo step.
TEST_F(SearchCancel, PlainReplaceAllIsStoppedOrOneUndoStep)
{
  std::u16string big;
  for (int i = 0; i < 40; ++i)
    big += text;
  doc.setText(big);
  doc.clearUndo();
  SearchArguments args;
  args.search = u"word";
  args.replace = u"term";
  stopAt(2);
  EXPECT_EQ(view.replaceAll(args, ReplaceBounds::AllText), 0);
  EXPECT_TRUE(view.lastSearchRun().cancelled);
  EXPECT_EQ(doc.text(), big);
  EXPECT_FALSE(doc.canUndo());
  stopAt(1000000);
  EXPECT_EQ(view.replaceAll(args, ReplaceBounds::AllText), 120000);
  EXPECT_FALSE(view.lastSearchRun().stoppedEarly());
  doc.undo();
  EXPECT_EQ(doc.text(), big);
  EXPECT_FALSE(doc.canUndo());
}

// A text changed while the progress dialog let events run is left alone by Replace All.
TEST_F(SearchCancel, TextChangedDuringTheSearchIsNotReplacedIn)
{
  view.searchProgress = [this](EditView &) {
    return [this](double) {
      if (doc.charAt(0) != u'!')
        doc.insertText(0, u"!");
      return true;
    };
  };
  SearchArguments args;
  args.search = u"w(o)rd";
  args.replace = u"R";
  args.options = soRegexp;
  EXPECT_EQ(view.replaceAll(args, ReplaceBounds::AllText), 0);
  EXPECT_EQ(doc.text(), u"!" + text);
}

// The dialog's buttons say how a stopped or given-up search ended.
TEST_F(SearchCancel, DialogTellsCancelledAndGaveUp)
{
  struct Row {
    const char *name;
    const char16_t *pattern;
    bool replaceAll;
    int result;
  };
  const Row rows[] = {
      {"FindStopped", u"(?:x){9}", false, sdCancelled},
      {"ReplaceAllStopped", u"(?:x){9}", true, sdCancelled},
      {"FindGaveUp", u"(a+)+(?=b)", false, sdGaveUp},
      {"ReplaceAllGaveUp", u"(a+)+(?=b)", true, sdGaveUp},
  };
  doc.insertText(doc.length(), repeat(u"a", 40));
  doc.clearUndo();
  const std::u16string before = doc.text();
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    told.clear();
    stopAt(row.result == sdCancelled ? 5 : 1000000);
    view.setCaretOffset(0);
    SearchDialogOptions options;
    options.Options = soRegexp;
    options.Start = SearchStart::TextStartEnd;
    SearchDialogHooks hooks;
    hooks.runModal = [&](QDialog &d) {
      auto &dialog = static_cast<SearchReplaceDialog &>(d);
      dialog.searchBox()->setEditText(QString::fromStdU16String(row.pattern));
      (row.replaceAll ? dialog.replaceAllButton() : dialog.findNextButton())->click();
      return d.result();
    };
    EXPECT_EQ(ExecuteSearchDialog(QStringLiteral("Replace Text"), &view, options, row.replaceAll, hooks), row.result);
    EXPECT_EQ(doc.text(), before);
    EXPECT_FALSE(doc.canUndo());
    if (row.result == sdGaveUp) {
      EXPECT_EQ(view.lastSearchRun().gaveUpLine, 3000);
    }
  }
}

// The progress dialog: none for a short search, then shown, and Cancel stops the search.
TEST(SearchProgressDialog, ShowsAfterTheDelayAndCancelStops)
{
  test::ensureApplication();
  QWidget window;
  std::int64_t now = 0;
  SearchProgress progress(&window, QStringLiteral("Searching..."), [&] { return now; });
  EXPECT_TRUE(progress.keepGoing(0.1));
  now = SearchProgress::kShowAfterMs - 1;
  EXPECT_TRUE(progress.keepGoing(0.2));
  EXPECT_EQ(progress.dialog(), nullptr);
  now = SearchProgress::kShowAfterMs;
  EXPECT_TRUE(progress.keepGoing(0.5));
  ASSERT_NE(progress.dialog(), nullptr);
  EXPECT_TRUE(progress.dialog()->isVisible());
  EXPECT_EQ(progress.dialog()->value(), 500);
  EXPECT_EQ(progress.dialog()->windowModality(), Qt::ApplicationModal);
  progress.dialog()->cancel();
  now += SearchProgress::kSliceMs;
  EXPECT_FALSE(progress.keepGoing(0.6));
  EXPECT_FALSE(progress.keepGoing(0.7));
}

} // namespace
} // namespace vlm
