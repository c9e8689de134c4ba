// The main form as built: construction order, components, menus and toolbars, the hidden form
// when the engine cannot be loaded, the staged idle calls and the command states.
#include "formworld.h"

#include "app/core/apphooks.h"
#include "app/core/coredialoghost.h"

#include "mainwindow/app/vlmapplication.h"
#include "mainwindow/form/formhooks.h"
#include "mainwindow/form/runstate.h"
#include "mainwindow/form/statustextlabel.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/idle/commandstates.h"
#include "mainwindow/idle/idledriver.h"

#include "app/core/volatileclass.h"

#include <gtest/gtest.h>

#include "platform/qt/edit/editview.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

using MainForm = FormWorld;

// Each constructor step is replaced by a hook that records its name, so the order list shows which
// hooked steps the constructor calls and in what sequence; the engine hook returns -1, and the
// trace is then expected to end with "engine failed" with the form left hidden.
TEST_F(MainForm, ConstructorStepsRunInOrderAndTheFormShows)
{
  std::vector<std::string> order;
  MainFormHooks& h = mainFormHooks();
  h.setupViews = [&](TVLMQEForm&) { order.push_back("views"); };
  h.buildPanes = [&](TVLMQEForm& f) {
    order.push_back("panes");
    EXPECT_EQ(f.CurrentEditView, f.LMDEdit1);  // the current view is set before the panes
  };
  h.loadFileTypes = [&](TVLMQEForm&) { order.push_back("file types"); };
  // The constructor is expected to pass exactly 10 as the view-option flags; only the number is
  // checked, not what it selects.
  h.applyViewOptions = [&](TVLMQEForm&, unsigned flags) {
    order.push_back("view options");
    EXPECT_EQ(flags, 10u);
  };
  // The engine step must run while the form is still hidden and after Timer1 is active; moving the
  // load earlier, or showing the form first, fails these checks.
  h.loadValidatorDLL = [&](TVLMQEForm& f, intptr_t) {
    order.push_back("engine");
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.Timer1->isActive());
    return -1;
  };
  TVLMQEForm form;
  EXPECT_EQ(order, (std::vector<std::string>{"views", "panes", "file types", "view options", "engine"}));
  // The trace holds more entries than there are hooks: unhooked steps such as "splash", "bounds"
  // and "menus and toolbars" appear between the hooked ones, so it fixes the full order of
  // construction.
  const auto& trace = form.startupTrace();
  const std::vector<std::string> expected = {"form pointer", "under construction", "splash", "bounds", "views",
                                             "panes", "file types", "menus and toolbars", "view options",
                                             "start-up commands", "engine failed"};
  EXPECT_EQ(trace, expected);
  // The global VLMQEForm points at the new form even when the engine could not be loaded.
  EXPECT_EQ(VLMQEForm, &form);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(MainForm, ComponentsAsBuilt)
{
  // With no hooks replaced, construction is expected to leave the form visible, unlike the
  // failed-engine case above.
  TVLMQEForm form;
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Velmora"));
  EXPECT_EQ(form.minimumSize(), QSize(400, 400));
  // Status bar items in order.
  const QList<QWidget*> items = form.TBXStatusBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  std::vector<QWidget*> shown;
  // Only the four known labels are kept, whatever else the status bar holds; their x positions
  // then fix the left-to-right order.
  for (QWidget* w : items)
    if (w == form.DocLocationStatusBarLabel || w == form.EditorStatusBarInsOvrLabel ||
        w == form.DocModifiedStatusBarLabel || w == form.StatusTextStatusBarLabel)
      shown.push_back(w);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_LT(form.DocLocationStatusBarLabel->x(), form.EditorStatusBarInsOvrLabel->x());
  EXPECT_LT(form.EditorStatusBarInsOvrLabel->x(), form.DocModifiedStatusBarLabel->x());
  EXPECT_LT(form.DocModifiedStatusBarLabel->x(), form.StatusTextStatusBarLabel->x());
  EXPECT_EQ(form.DocLocationStatusBarLabel->text(), QStringLiteral("1: 1"));
  EXPECT_EQ(form.EditorStatusBarInsOvrLabel->text(), QStringLiteral("INS"));
  EXPECT_GE(form.DocLocationStatusBarLabel->minimumWidth(), 70);
  EXPECT_GE(form.DocModifiedStatusBarLabel->minimumWidth(), 85);
  // Results list: columns, the widened Line column, the placeholder.
  ASSERT_EQ(form.ResultsListView->columnCount(), 3);
  EXPECT_EQ(form.ResultsListView->headerItem()->text(0), QStringLiteral("Type"));
  EXPECT_EQ(form.ResultsListView->headerItem()->text(2), QStringLiteral("Message"));
  // Column 1 (Line) is compared to an exact width of 42.
  EXPECT_EQ(form.ResultsListView->columnWidth(1), 42);
  EXPECT_EQ(form.MessagesPanel->text(),
            QStringLiteral("You must first validate the document (F6 or click here) to see the messages."));
  EXPECT_EQ(form.MessagePanelSPX->windowTitle(), QStringLiteral("Message Window"));
  // Two panes, each with its tab bar at the bottom, below its view.
  for (auto [tabs, view] : {std::pair{form.LMDTabControl1, form.LMDEdit1}, std::pair{form.LMDTabControl2, form.LMDEdit2}}) {
    // RoundedSouth draws each tab bar's tabs at the bottom, and the y comparison checks that the
    // bar sits below its own view in form coordinates.
    EXPECT_EQ(tabs->shape(), QTabBar::RoundedSouth);
    EXPECT_GT(tabs->mapTo(&form, QPoint()).y(), view->mapTo(&form, QPoint()).y());
  }
  // Pane 1 lies above pane 2, and its view is the current one after construction.
  EXPECT_LT(form.LMDEdit1->mapTo(&form, QPoint()).y(), form.LMDEdit2->mapTo(&form, QPoint()).y());
  EXPECT_EQ(form.CurrentEditView, form.LMDEdit1);
}

TEST_F(MainForm, MenusAndToolbarsArePresentAndUnattachedCommandsDisabled)
{
  TVLMQEForm form;
  QStringList menus;
  // Hidden menu-bar entries are left out, so only the menus a user sees are compared.
  for (QAction* a : form.EditorMainMenuSPX->actions())
    if (a->isVisible())
      menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&Search", "&View", "T&ags", "&Tools", "&Drag and Drop", "&Options", "&Help"}));
  // Each command and its toolbar buttons start disabled because nothing is attached to them yet;
  // FileExit is the enabled one checked.
  for (const char* name : {"FileSave", "FileOpen", "SearchFind", "ToolsValidate", "FileSaveBtn", "ValidateBigBtn"}) {
    QAction* a = form.action(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_FALSE(a->isEnabled()) << name;
  }
  EXPECT_TRUE(form.action("FileExit")->isEnabled());
  EXPECT_EQ(form.action("FileSave")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  EXPECT_FALSE(form.menu("TobrinSubmenu")->menuAction()->isVisible());
  // The idle rules never enable a command nothing is attached to; attaching enables it and its
  // buttons, and SetCommandEnabled then follows the rule.
  form.SetCommandEnabled("FileSave", true);
  // Before AttachCommand, asking to enable a command has no effect.
  EXPECT_FALSE(form.action("FileSave")->isEnabled());
  int saved = 0;
  // Attaching FileSave also enables its button FileSaveBtn, and triggering the button runs the
  // same handler, so saved becomes 1.
  form.AttachCommand("FileSave", [&] { ++saved; });
  EXPECT_TRUE(form.action("FileSaveBtn")->isEnabled());
  form.action("FileSaveBtn")->trigger();
  EXPECT_EQ(saved, 1);
  // Once attached, SetCommandEnabled(false) does take effect.
  form.SetCommandEnabled("FileSave", false);
  EXPECT_FALSE(form.action("FileSave")->isEnabled());
}

TEST_F(MainForm, BookmarkItemsCarryTheirDigitAndShortcuts)
{
  TVLMQEForm form;
  QMenu* go = form.menu("EditorPopupGotoBookmark");
  QMenu* set = form.menu("EditorPopupToggleBookmark");
  // Each menu has ten items, so index 3 is bookmark 3: going uses Ctrl+3, toggling uses
  // Ctrl+Shift+3 and carries 3 as action data.
  ASSERT_EQ(go->actions().size(), 10);
  ASSERT_EQ(set->actions().size(), 10);
  EXPECT_EQ(go->actions()[3]->text(), QStringLiteral("Bookmark &3"));
  EXPECT_EQ(go->actions()[3]->shortcut(), QKeySequence(QStringLiteral("Ctrl+3")));
  EXPECT_EQ(set->actions()[3]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+3")));
  EXPECT_EQ(set->actions()[3]->data().toInt(), 3);
}

TEST_F(MainForm, EngineThatCannotLoadLeavesTheFormHiddenAndTheFirstIdleCallEndsTheLoop)
{
  MainFormHooks& h = mainFormHooks();
  // The failing engine hook also queues a quit on the run state, so the first idle call is
  // expected to end the event loop with code 0.
  h.loadValidatorDLL = [this](TVLMQEForm&, intptr_t) {
    root().runState->queueQuit();
    return -1;
  };
  bool shownEver = false;
  TVLMQEForm form;
  // The lambda records whether the form was visible at any idle call before passing the call on to
  // the form.
  IdleDriver idle([&] {
    shownEver = shownEver || form.isVisible();
    form.ApplicationEvents1Idle();
  });
  QTimer guardTimer;  // ends a hanging loop so the test fails instead of blocking
  guardTimer.setSingleShot(true);
  bool timedOut = false;
  // Exit code 3 marks a hang, apart from the normal exit 0 checked below.
  QObject::connect(&guardTimer, &QTimer::timeout, [&] {
    timedOut = true;
    QCoreApplication::exit(3);
  });
  guardTimer.start(5000);
  const int code = QCoreApplication::exec();
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(shownEver);
  EXPECT_FALSE(form.isVisible());
  // Exactly one idle call: the queued quit is handled at the first one, so "finish start-up" never
  // appears in the trace.
  EXPECT_EQ(idle.calls(), 1u);
  const auto& trace = form.startupTrace();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "quit at first idle"), trace.end());
  EXPECT_EQ(std::find(trace.begin(), trace.end(), "finish start-up"), trace.end());
}

TEST_F(MainForm, IdleStagesRunOnceEachInOrder)
{
  TVLMQEForm form;
  // 60 calls go past the last stage; the counter is still expected to read 50, and each stage to
  // appear once.
  for (int i = 0; i < 60; ++i)
    form.ApplicationEvents1Idle();
  std::vector<std::string> stages;
  // rfind with position 0 is a prefix test, so only "finish start-up" and entries beginning with
  // "stage" are kept.
  for (const std::string& s : form.startupTrace())
    if (s == "finish start-up" || s.rfind("stage", 0) == 0)
      stages.push_back(s);
  EXPECT_EQ(stages, (std::vector<std::string>{"finish start-up", "stage 2", "stage 3", "stage 10", "stage 50"}));
  EXPECT_EQ(form.idleCallCounter(), 50u);
  // After stage 50 the five-minute timer runs and the title carries the version.
  EXPECT_TRUE(form.FiveMinuteTimer->isActive());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Velmora Lite v12.01"));
}

TEST_F(MainForm, StartUpStepsDoNotStayOnTheStatusLine)
{
  // A real dialog host is installed so start-up texts reach the form's status line; the previous
  // host is restored after the form is gone.
  CoreDialogLayerHost host;  // start-up texts reach the form's status line, as in the program
  DialogLayerHost* previous = installDialogLayerHost(&host);
  {
    TVLMQEForm form;
    std::vector<std::u16string> shown;
    const AppHooks saved = appHooks();
    // The hooks send every status text to the form and record it; saved puts the app hooks back
    // before the last check.
    appHooks().mainForm = [&]() -> QWidget* { return &form; };
    appHooks().setStatusText = [&](const char16_t* text, int kind) {
      shown.push_back(text);
      return form.SetStatusText(text, static_cast<unsigned>(kind));
    };
    form.ApplicationEvents1Idle();
    EXPECT_NE(std::find(shown.begin(), shown.end(), u"Finishing up..."), shown.end());
    // "Finishing up..." was shown during the call, yet the caption is empty afterwards: a step's
    // text is removed when the step is done.
    EXPECT_EQ(form.StatusCaption(), u"");
    // The next step's text ("Loading configuration...") goes when its step is done too.
    form.ApplicationEvents1Idle();
    appHooks() = saved;
    EXPECT_EQ(form.StatusCaption(), u"");
  }
  installDialogLayerHost(previous);
}

TEST_F(MainForm, IdleCallsStopWhenNothingHappens)
{
  int calls = 0;
  // The driver only counts calls here; with nothing happening it should not be called again and
  // again.
  IdleDriver idle([&] { ++calls; });
  // A single-shot after 300 ms ends the loop; the upper bound of 4 calls allows for the events
  // around that timer.
  QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  // One call before the wait and one after the single-shot's event: no busy loop.
  EXPECT_GE(calls, 1);
  EXPECT_LE(calls, 4);
}

struct StatesCase {
  const char* name;
  CommandStateFacts facts;
  // Only the commands listed here are checked; other rows in the computed list are ignored.
  std::vector<std::pair<std::string, bool>> expected;
};

class CommandStates : public testing::TestWithParam<StatesCase> {};

TEST_P(CommandStates, Rules)
{
  const StatesCase& c = GetParam();
  const auto states = computeCommandStates(c.facts);
  for (const auto& [name, enabled] : c.expected) {
    // A listed command missing from the result is reported as its own failure, and the loop moves
    // on rather than dereferencing end().
    const auto it = std::find_if(states.begin(), states.end(), [&](const CommandState& s) { return name == s.name; });
    if (it == states.end()) {
      ADD_FAILURE() << name << " not set";
      continue;
    }
    EXPECT_EQ(it->enabled, enabled) << name;
  }
}

CommandStateFacts focusOutsideEditors()
{
  CommandStateFacts f;  // no selection, no text, read-only, empty clipboard
  return f;
}

CommandStateFacts readOnlyViewWithSelection()
{
  // Read-only stays at its default, so selection and clipboard text alone must still keep Cut and
  // Paste disabled.
  CommandStateFacts f;
  f.focusInEditView = true;
  f.viewIsCurrent = true;
  f.selection = true;
  f.text = true;
  f.clipboardText = true;
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Idle, CommandStates,
    testing::Values(
        StatesCase{"FocusInResultsListKeepsClipboardCommands",
                   focusOutsideEditors(),
                   {{"EditPaste", true}, {"EditCut", true}, {"EditCopy", true}, {"EditSelectAll", true},
                    {"SearchFind", false}, {"FilePrint", false}}},
        StatesCase{"ReadOnlyViewCopiesButNeverCutsOrPastes",
                   readOnlyViewWithSelection(),
                   {{"EditPaste", false}, {"EditCut", false}, {"EditCopy", true}, {"EditorPopupCopy", true},
                    {"SearchReplace", false}, {"SearchFind", true}, {"TagsMenu", false}}},
        // Undo and redo fall back to a document's versions: the focus decides, not the history.
        StatesCase{"NoUndoOrRedoWithTheFocusElsewhere",
                   focusOutsideEditors(),
                   {{"EditUndo", false}, {"EditUndoBtn", false}, {"EditRedo", false}}},
        StatesCase{"UndoAndRedoWithAnEditViewOrComboBoxFocused",
                   [] {
                     // Only focusInUndoTarget is set, so undo and redo are enabled by focus alone,
                     // with no history fact.
                     CommandStateFacts f;
                     f.focusInUndoTarget = true;
                     return f;
                   }(),
                   {{"EditUndo", true}, {"EditUndoBtn", true}, {"EditRedo", true}, {"EditRedoBtn", true}}}),
    [](const testing::TestParamInfo<StatesCase>& info) { return info.param.name; });

TEST(CommandStatesScope, DocumentRowsOnlyWithADocument)
{
  CommandStateFacts f;
  auto has = [](const CommandStateList& s, const char* n) {
    return std::any_of(s.begin(), s.end(), [&](const CommandState& c) { return std::string(n) == c.name; });
  };
  // With no document, document rows are left out of the list altogether rather than listed as
  // disabled.
  EXPECT_FALSE(has(computeCommandStates(f), "FileSave"));
  EXPECT_FALSE(has(computeCommandStates(f), "ViewExternalViewer"));
  // Both document and viewIsCurrent are set before the rows appear; the test does not separate the
  // two.
  f.document = true;
  f.viewIsCurrent = true;
  EXPECT_TRUE(has(computeCommandStates(f), "FileSave"));
  EXPECT_TRUE(has(computeCommandStates(f), "ViewExternalViewer"));
}

} // namespace
